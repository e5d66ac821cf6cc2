#pragma once
#include <any>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "Engine/Core/SystemBase.h"

class s_Event;
class EventDispatcher;

// One subscription: its dispatcher and the callable that receives payloads.
struct EventListener {
  EventDispatcher* dispatcher = nullptr;
  std::function<void(const std::any&)> callback;
};

// Delivers the events of one id to its listeners, in registration order.
class EventDispatcher {
 public:
  std::vector<std::shared_ptr<EventListener>> listeners;
  s_Event* owner = nullptr;

  virtual bool Filter(const std::any& payload);
  // Clears each listener's back-reference, then frees the list.
  virtual ~EventDispatcher();
};

// Deferred event queue: events posted during a frame are delivered, grouped
// by ascending event id, in the next Update.
class s_Event : public SystemBase {
 public:
  std::map<int, EventDispatcher*> mDispatchers;  // owned
  std::map<int, std::list<std::any>> mCurrentQueue;
  std::map<int, std::list<std::any>> mNextQueue;
  bool mClearRequest = false;

  ~s_Event() override;
  std::string GetName() override;
  void Update() override;

  // Takes ownership of the dispatcher for an event id (replacing and deleting
  // an earlier one).
  EventDispatcher* RegisterDispatcher(int eventId, EventDispatcher* dispatcher);
  // Subscribes a callable to an event id, making a base dispatcher if needed.
  std::shared_ptr<EventListener> AddListener(int eventId, std::function<void(const std::any&)> callback);
  // Queues an event for the next Update.
  void Post(int eventId, std::any payload);
  // Asked by a listener: drop every event still queued.
  void RequestClear() { mClearRequest = true; }
};

extern s_Event* g_s_Event;
