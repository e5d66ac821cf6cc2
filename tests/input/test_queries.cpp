/*
 * Checks what the input system answers about keys and actions once two consecutive snapshots are
 * in place. Frame writes the global key table and runs one Update, so calling it twice sets first
 * the previous and then the current state that the queries compare. Codes from 1000 to 1005 are
 * actions that look up their key in mBindings, while codes below 256 read the snapshot directly.
 * The remaining tests cover the edge over several frames, the scene start and the scaling of
 * controller vibration.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <vector>

#include "tests/input/InputFixture.h"

namespace {
using Bytes = std::map<int, uint8_t>;
constexpr uint8_t D = VirtualKeyState::kDown;

struct Case {
  const char* name;
  Bytes previous;
  Bytes current;
  int code;
  bool down, was, triggered, released;
  // An empty vector is not the same as nullopt: it installs no bindings at all, while nullopt
  // gives the row the six defaults.
  std::optional<std::vector<uint32_t>> bindings = std::nullopt;  // replaces the defaults
};

// With every byte down in both snapshots, a bad code or binding that reached any table entry would
// answer true, so a row expecting false shows that nothing was read.
Bytes AllDown() {
  Bytes all;
  for (int c = 0; c < 256; ++c) all[c] = D;
  return all;
}

class Queries : public test::InputFixture {
 protected:
  void Frame(const Bytes& bytes) {
    // The maps name only the bytes of interest, so the codes of the frame before have to be
    // cleared or they would stay down.
    g_VirtualKeyState.Clear();
    for (auto [code, value] : bytes) g_VirtualKeyState.Set(code, value);
    input().Update();
  }
};

TEST_F(Queries, Table) {
  // Positions 4 and 5 hold U and O. Action 1004 reads position 5, so its key here is O, the same
  // crossing that makes the default Up key E rather than Q.
  const std::vector<uint32_t> rebound = {'I', 'J', 'K', 'L', 'U', 'O'};
  const Case cases[] = {
      {"pressed", {}, {{'W', D}}, 'W', true, false, true, false},
      {"held", {{'W', D}}, {{'W', D}}, 'W', true, true, false, false},
      {"released", {{'W', D}}, {}, 'W', false, true, false, true},
      {"up", {}, {}, 'W', false, false, false, false},
      {"16 counts as down", {}, {{'W', 0x10}}, 'W', true, false, true, false},
      {"a low bit alone is up", {{'W', 0x0F}}, {{'W', 0x01}}, 'W', false, false, false, false},
      {"left mouse button", {}, {{1, D}}, 1, true, false, true, false},
      {"Forward is W", {}, {{'W', D}}, 1000, true, false, true, false},
      {"Left is A", {{'A', D}}, {{'A', D}}, 1001, true, true, false, false},
      {"Backward is S", {{'S', D}}, {}, 1002, false, true, false, true},
      {"Right is D", {}, {{'D', D}}, 1003, true, false, true, false},
      {"Up reads binding 5 (E)", {}, {{'E', D}}, 1004, true, false, true, false},
      {"Up ignores binding 4 (Q)", {}, {{'Q', D}}, 1004, false, false, false, false},
      {"Down reads binding 4 (Q)", {}, {{'Q', D}}, 1005, true, false, true, false},
      {"Down ignores binding 5 (E)", {}, {{'E', D}}, 1005, false, false, false, false},
      {"rebound Forward follows its key", {}, {{'I', D}}, 1000, true, false, true, false, rebound},
      {"rebound Forward no longer W", {}, {{'W', D}}, 1000, false, false, false, false, rebound},
      {"rebound Up is binding 5", {}, {{'O', D}}, 1004, true, false, true, false, rebound},
      {"empty bindings", AllDown(), AllDown(), 1000, false, false, false, false, std::vector<uint32_t>{}},
      {"short bindings: Up has none", AllDown(), AllDown(), 1004, false, false, false, false,
       std::vector<uint32_t>{'W', 'A', 'S', 'D'}},
      {"short bindings: Forward still works", {}, {{'W', D}}, 1000, true, false, true, false,
       std::vector<uint32_t>{'W', 'A', 'S', 'D'}},
      {"binding of 256", AllDown(), AllDown(), 1000, false, false, false, false,
       std::vector<uint32_t>{256, 'A', 'S', 'D', 'Q', 'E'}},
      {"binding of 2^32-1", AllDown(), AllDown(), 1001, false, false, false, false,
       std::vector<uint32_t>{'W', 0xFFFFFFFFu, 'S', 'D', 'Q', 'E'}},
      {"code 256", AllDown(), AllDown(), 256, false, false, false, false},
      {"code 999", AllDown(), AllDown(), 999, false, false, false, false},
      {"code 1006", AllDown(), AllDown(), 1006, false, false, false, false},
      {"code -1", AllDown(), AllDown(), -1, false, false, false, false},
      {"code INT_MIN", AllDown(), AllDown(), INT_MIN, false, false, false, false},
      {"code INT_MAX", AllDown(), AllDown(), INT_MAX, false, false, false, false},
      {"code 255", {}, {{255, D}}, 255, true, false, true, false},
  };
  for (const Case& c : cases) {
    // The fixture lives through the whole table, so the defaults are put back for each row that
    // brings none; otherwise a rebinding would leak into the next row.
    input().mBindings = c.bindings ? *c.bindings : std::vector<uint32_t>{'W', 'A', 'S', 'D', 'Q', 'E'};
    // Two updates replace both snapshots, so nothing of the row before remains. For "released", W
    // is down in the first and up in the second, which gives was and released but not down.
    Frame(c.previous);
    Frame(c.current);
    EXPECT_EQ(input().IsKeyDown(c.code), c.down) << c.name;
    EXPECT_EQ(input().WasKeyDown(c.code), c.was) << c.name;
    EXPECT_EQ(input().IsKeyTriggered(c.code), c.triggered) << c.name;
    EXPECT_EQ(input().IsKeyReleased(c.code), c.released) << c.name;
  }
}

TEST_F(Queries, ForwardTriggersForExactlyOneFrame) {
  std::vector<bool> triggered;
  // The key is held for three frames, but only the first of them differs from the snapshot before
  // it, so the trigger must not repeat while the key stays down.
  for (const Bytes& frame : {Bytes{}, Bytes{{'W', D}}, Bytes{{'W', D}}, Bytes{{'W', D}}, Bytes{}}) {
    Frame(frame);
    triggered.push_back(input().IsKeyTriggered(1000));
  }
  EXPECT_EQ(triggered, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(Queries, SceneStartReadsBothSnapshotsAndKeepsBindings) {
  // Before the first scene start there are no bindings: actions are never down.
  s_Input fresh;
  // Written straight into the snapshot, without an Update, so W is down while the bindings are
  // still empty.
  fresh.mKeyStateA['W'] = D;
  EXPECT_TRUE(fresh.IsKeyDown('W'));
  EXPECT_FALSE(fresh.IsKeyDown(1000));
  // OnSceneStart takes its snapshots from this global table. A key already held when a scene
  // begins must not look newly pressed.
  g_VirtualKeyState.Set('W', D);
  fresh.OnSceneStart();
  EXPECT_EQ(fresh.mBindings, (std::vector<uint32_t>{'W', 'A', 'S', 'D', 'Q', 'E'}));
  EXPECT_TRUE(fresh.IsKeyDown(1000));
  EXPECT_TRUE(fresh.WasKeyDown(1000));  // both snapshots: no edge at scene start
  EXPECT_FALSE(fresh.IsKeyTriggered(1000));
  // A later scene keeps a rebinding.
  fresh.mBindings[0] = 'I';
  fresh.OnSceneStart();
  EXPECT_EQ(fresh.mBindings[0], uint32_t{'I'});
  fresh.Shutdown();
}

TEST_F(Queries, VibrationIsClampedAndScaled) {
  pad.attached = true;
  struct V {
    float left, right;
    uint16_t l, r;
  };
  // Values are clamped to 0..1, multiplied by 65535 and cut to a whole number: 0.5 gives 32767.5
  // and so 32767, 0.25 gives 16383. NAN must end as 0 and INFINITY as full strength.
  const V cases[] = {
      {2.0f, 0.5f, 65535, 32767}, {1.0f, 0.0f, 65535, 0}, {0.25f, 1.0f, 16383, 65535},
      {-1.0f, -0.5f, 0, 0},       {NAN, INFINITY, 0, 65535}, {0.0f, 0.0f, 0, 0},
  };
  for (const V& v : cases) {
    // Emptied for each row so that the size check proves one call sends exactly one vibration,
    // zero strength included.
    pad.vibrations.clear();
    input().VibrateControllers(v.left, v.right);
    ASSERT_EQ(pad.vibrations.size(), 1u) << v.left << " " << v.right;
    EXPECT_EQ(pad.vibrations[0], std::make_pair(v.l, v.r)) << v.left << " " << v.right;
  }
}
}  // namespace
