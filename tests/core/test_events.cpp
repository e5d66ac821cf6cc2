/*
 * Checks deferred event delivery, the link between listener and dispatcher, and the memory
 * manager's starting values. Post only queues an event; Update then calls the listeners, which may
 * themselves post, subscribe or ask for a clear while delivery runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/s_Event.h"
#include "Engine/Core/s_MemoryManager.h"

TEST(Events, DeliveryOrderClearAndDrops) {
  s_Event events;
  EXPECT_EQ(events.GetName(), "s_Event");
  events.Update();  // nothing posted: nothing happens
  EXPECT_TRUE(events.mCurrentQueue.empty() && events.mNextQueue.empty());

  std::vector<std::string> seen;
  // The payload's type must match the cast: any_cast throws when the event was posted with
  // something other than a std::string.
  events.AddListener(5, [&](const std::any& p) { seen.push_back("5:" + std::any_cast<std::string>(p)); });
  events.AddListener(3, [&](const std::any& p) { seen.push_back("3:" + std::any_cast<std::string>(p)); });
  events.Post(5, std::string("a"));
  events.Post(5, std::string("b"));
  events.Post(3, std::string("c"));
  events.Post(9, std::string("no dispatcher"));
  EXPECT_TRUE(seen.empty());  // deferred to the next Update
  events.Update();
  // Event 3 comes before event 5 although it was posted last; within event 5 the posting order
  // holds.
  EXPECT_EQ(seen, (std::vector<std::string>{"3:c", "5:a", "5:b"}));

  // A listener that asks for a clear stops the rest of its event's listeners
  // and drops everything else, also what was posted during delivery.
  seen.clear();
  events.AddListener(7, [&](const std::any&) {
    seen.push_back("7:first");
    // Event 3 still has its listener from above, so this post would show up in `seen` if the clear
    // missed it.
    events.Post(3, std::string("posted during delivery"));
    events.RequestClear();
  });
  events.AddListener(7, [&](const std::any&) { seen.push_back("7:second"); });
  events.AddListener(9, [&](const std::any&) { seen.push_back("9"); });
  events.Post(7, 0);
  events.Post(9, 0);
  events.Update();
  EXPECT_EQ(seen, (std::vector<std::string>{"7:first"}));
  // A second Update tells dropped events from ones that were merely delayed.
  events.Update();
  EXPECT_EQ(seen, (std::vector<std::string>{"7:first"}));

  // A listener that subscribes another during delivery does not disturb it.
  seen.clear();
  events.AddListener(11, [&](const std::any&) {
    seen.push_back("11");
    events.AddListener(11, [&](const std::any&) { seen.push_back("11:new"); });
  });
  events.Post(11, 0);
  events.Update();
  EXPECT_EQ(seen, (std::vector<std::string>{"11"}));
}

TEST(Events, DispatcherDestructorUnlinksListeners) {
  auto* dispatcher = new EventDispatcher();
  // The test's own shared_ptr keeps the listener alive past the dispatcher, so its back pointer
  // can still be read after the delete.
  auto listener = std::make_shared<EventListener>();
  listener->dispatcher = dispatcher;
  dispatcher->listeners.push_back(listener);
  EventDispatcher* base = dispatcher;
  delete base;
  EXPECT_EQ(listener->dispatcher, nullptr);
}

TEST(MemoryManager, StoredValues) {
  s_MemoryManager memory;
  EXPECT_EQ(memory.GetName(), "Memory Manager");
  EXPECT_EQ(memory.mHead, nullptr);
  const uint32_t expected[5] = {100000000, 100000000, 0, 100000000, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(memory.mLimits[i], expected[i]);
}
