/*
 * Feeds VirtualKeyState plain message lists and compares the complete set of codes left down, so a
 * stray code fails a row just as a missing one does. Each row gets a new table, which keeps rows
 * from affecting one another. The second test goes round the messages and writes raw bytes through
 * Set. No window or input system takes part.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/VirtualKeyState.h"
#include "Platform/WindowMessages.h"

namespace {
using T = WindowMessageType;

// For keys, w is the generic code and detail the sided one: Msg(T::KeyDown, 16, 160) must put both
// 16 and 160 down. For buttons detail is not a key code: the row with button code 5 and detail 3
// expects 3 to stay up.
WindowMessage Msg(T type, int64_t w = 0, int detail = 0) { return WindowMessage{type, w, detail}; }

struct Case {
  const char* name;
  std::vector<WindowMessage> messages;
  std::set<int> down;  // every code down afterwards
};

TEST(VirtualKeyState, FollowsMessagesInOrder) {
  const Case cases[] = {
      {"key down", {Msg(T::KeyDown, 'W')}, {'W'}},
      {"down then up in one pump", {Msg(T::KeyDown, 'W'), Msg(T::KeyUp, 'W')}, {}},
      {"up then down", {Msg(T::KeyUp, 'W'), Msg(T::KeyDown, 'W')}, {'W'}},
      {"repeats stay down", {Msg(T::KeyDown, 'A'), Msg(T::KeyDown, 'A')}, {'A'}},
      {"left shift sets generic and sided", {Msg(T::KeyDown, 16, 160)}, {16, 160}},
      {"right ctrl", {Msg(T::KeyDown, 17, 163)}, {17, 163}},
      {"left alt released", {Msg(T::KeyDown, 18, 164), Msg(T::KeyUp, 18, 164)}, {}},
      {"one shift released while the other is held",
       {Msg(T::KeyDown, 16, 160), Msg(T::KeyDown, 16, 161), Msg(T::KeyUp, 16, 160)},
       {16, 161}},
      {"both shifts released", {Msg(T::KeyDown, 16, 160), Msg(T::KeyDown, 16, 161), Msg(T::KeyUp, 16, 161),
                                Msg(T::KeyUp, 16, 160)}, {}},
      {"mouse buttons", {Msg(T::ButtonDown, 1, 0), Msg(T::ButtonDown, 2, 1), Msg(T::ButtonDown, 4, 2),
                         Msg(T::ButtonDown, 5, 3), Msg(T::ButtonDown, 6, 4), Msg(T::ButtonUp, 4, 2)},
       {1, 2, 5, 6}},
      {"focus loss clears everything", {Msg(T::KeyDown, 'W'), Msg(T::ButtonDown, 1), Msg(T::KeyDown, 16, 160),
                                        Msg(T::FocusLost)}, {}},
      {"keys after focus loss count", {Msg(T::KeyDown, 'W'), Msg(T::FocusLost), Msg(T::KeyDown, 'D')}, {'D'}},
      {"focus gained changes nothing", {Msg(T::KeyDown, 'W'), Msg(T::FocusGained)}, {'W'}},
      {"codes outside 0-255 are ignored", {Msg(T::KeyDown, 256), Msg(T::KeyDown, -1), Msg(T::ButtonDown, 1000),
                                           Msg(T::KeyDown, int64_t{1} << 40)}, {}},
      {"other messages change nothing", {Msg(T::Char, 'w'), Msg(T::Wheel, 120), Msg(T::HWheel, -120),
                                         Msg(T::Destroy)}, {}},
  };
  for (const Case& c : cases) {
    VirtualKeyState table;
    for (const WindowMessage& m : c.messages) table.Apply(m);
    std::set<int> down;
    // The scan covers the whole table, not just the expected codes.
    for (int code = 0; code < VirtualKeyState::kSize; ++code) {
      if (table.Get(code) != 0) {
        // A message must store exactly kDown; another nonzero byte would still count as down
        // below, but fails here.
        EXPECT_EQ(table.Get(code), VirtualKeyState::kDown) << c.name << " code " << code;
        down.insert(code);
      }
    }
    EXPECT_EQ(down, c.down) << c.name;
  }
}

TEST(VirtualKeyState, TestsWriteBytesWithinBounds) {
  VirtualKeyState table;
  // Set keeps the byte whole, low bit included, while writes at 300 and -5 are dropped and read
  // back as 0.
  table.Set('E', 0x81);
  table.Set(300, 0x80);
  table.Set(-5, 0x80);
  EXPECT_EQ(table.Get('E'), 0x81);
  EXPECT_TRUE(table.IsDown('E'));
  EXPECT_EQ(table.Get(300), 0);
  EXPECT_EQ(table.Get(-5), 0);
  table.Clear();
  EXPECT_EQ(table.Get('E'), 0);
}
}  // namespace
