/*
 * Holds posted events until the next Update, then hands each payload to the callbacks subscribed
 * under its id. Two queues keep delivery separate from posting: Update swaps them, so an event
 * posted by a running callback waits for the following Update. Dispatchers belong to the map and
 * are deleted with the system, while listeners are shared with whoever subscribed.
 */
#include "Engine/Core/s_Event.h"

s_Event* g_s_Event = nullptr;

bool EventDispatcher::Filter(const std::any& payload) {
  (void)payload;
  return true;
}

EventDispatcher::~EventDispatcher() {
  // Subscribers may still hold these listeners, so their pointer to the dying dispatcher must go.
  for (auto& listener : listeners) {
    if (listener) listener->dispatcher = nullptr;
  }
  listeners.clear();
}

s_Event::~s_Event() {
  for (auto& [id, dispatcher] : mDispatchers) {
    (void)id;
    delete dispatcher;
  }
  mDispatchers.clear();
  if (g_s_Event == this) g_s_Event = nullptr;
}

std::string s_Event::GetName() { return "s_Event"; }

EventDispatcher* s_Event::RegisterDispatcher(int eventId, EventDispatcher* dispatcher) {
  auto it = mDispatchers.find(eventId);
  if (it != mDispatchers.end()) {
    // Registering the same object again must stop here: the delete below would leave a freed
    // pointer in the map.
    if (it->second == dispatcher) return dispatcher;
    delete it->second;
    it->second = dispatcher;
  } else {
    mDispatchers.emplace(eventId, dispatcher);
  }
  return dispatcher;
}

std::shared_ptr<EventListener> s_Event::AddListener(int eventId,
                                                    std::function<void(const std::any&)> callback) {
  auto it = mDispatchers.find(eventId);
  EventDispatcher* dispatcher =
      it != mDispatchers.end() ? it->second : RegisterDispatcher(eventId, new EventDispatcher());
  auto listener = std::make_shared<EventListener>();
  listener->dispatcher = dispatcher;
  listener->callback = std::move(callback);
  dispatcher->listeners.push_back(listener);
  return listener;
}

void s_Event::Post(int eventId, std::any payload) { mNextQueue[eventId].push_back(std::move(payload)); }

void s_Event::Update() {
  mCurrentQueue.clear();
  std::swap(mCurrentQueue, mNextQueue);
  for (auto& [id, events] : mCurrentQueue) {
    auto found = mDispatchers.find(id);
    for (auto& payload : events) {
      if (found == mDispatchers.end()) continue;  // no dispatcher: dropped
      EventDispatcher* dispatcher = found->second;
      dispatcher->owner = this;
      if (dispatcher->Filter(payload)) {
        // A listener may subscribe or unsubscribe while it runs: walk a copy.
        const std::vector<std::shared_ptr<EventListener>> snapshot = dispatcher->listeners;
        // The copy shares ownership, so a listener removed by an earlier callback still receives
        // this payload; a new one starts with the next.
        for (const std::shared_ptr<EventListener>& listener : snapshot) {
          if (listener && listener->callback) listener->callback(payload);
          if (mClearRequest) break;
        }
      }
      if (mClearRequest) {
        mNextQueue.clear();
        mCurrentQueue.clear();
        mClearRequest = false;
        return;
      }
    }
  }
  mCurrentQueue.clear();
}
