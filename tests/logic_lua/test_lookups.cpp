// The logic's lookups and enumerations as scripts see them: components by
// instance id, the player and the shadow form, entities by name, every
// logic component in the manager's order, and the three read-only tables.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Logic/c_ShadowStretching.h"
#include "tests/logic_lua/LogicLuaFixture.h"

namespace {

using logiclua::Eval;
using logiclua::IsError;
using logiclua::LogicLuaTest;
using logiclua::SortedParts;

using LogicLookups = LogicLuaTest;

// The entity id of what Getc_Logic(argument) answers, or "nil".
std::string LogicEntityOf(const std::string& argument) {
  // The `and`/`or` form answers the id when a component is found and the text 'nil' otherwise. An
  // entity id of 0 is still reported, because 0 counts as true in Lua.
  return Eval("local c = Getc_Logic(" + argument + ") return c and c:fGetEntityID() or 'nil'");
}

// The argument is rounded to a whole number and looked up as an instance id. If the third
// component had id 5, then 5 - 0.5 = 4.5 would go up to 5, while 5 - 0.51 = 4.49 would go down to
// 4, the second component.
TEST_F(LogicLookups, GetcLogicTakesInstanceIdsRoundingHalvesAwayFromZero) {
  // Plain entities first, so that entity ids run ahead of instance ids.
  for (int i = 0; i < 3; ++i) AddEntity("Plain" + std::to_string(i));
  std::vector<c_Logic*> logic;
  for (int i = 0; i < 4; ++i) logic.push_back(AddLogic("Logic" + std::to_string(i), 0));

  // The expected answer when an entity id is passed by mistake. It is worked out from the
  // components, because the number may or may not happen to be another one's instance id.
  auto entityWithInstance = [&](uint32_t instance) -> std::string {
    for (c_Logic* c : logic) {
      if (c->id.instance_id == instance) return std::to_string(c->entityID);
    }
    return "nil";
  };
  // The fractional cases need neighbouring ids, since rounding down from the third must land
  // exactly on the second.
  const uint32_t second = logic[1]->id.instance_id;
  const uint32_t third = logic[2]->id.instance_id;
  ASSERT_GT(second, 0u);
  ASSERT_EQ(third, second + 1);
  const std::string sThird = std::to_string(third);
  struct Case {
    std::string argument;
    std::string entity;
  };
  // Numbers that match nothing answer nil without an error, and that includes 0/0, which is not a
  // number in Lua.
  const Case cases[] = {
      {std::to_string(second), std::to_string(logic[1]->entityID)},
      {sThird + " - 0.5", std::to_string(logic[2]->entityID)},  // n.5 goes up
      {sThird + " - 0.51", std::to_string(logic[1]->entityID)},
      {sThird + " + 0.0", std::to_string(logic[2]->entityID)},  // a float with an integer value
      {"1000", "nil"},
      {"-0.5", "nil"},  // -1: no instance id
      {"0/0", "nil"},
      // An entity id is looked up as an instance id: another component, or none.
      {std::to_string(logic[3]->entityID), entityWithInstance(logic[3]->entityID)},
      {std::to_string(logic[0]->entityID), entityWithInstance(logic[0]->entityID)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogicEntityOf(c.argument), c.entity) << c.argument;
  }
  // Guards the setup: if entity ids and instance ids were equal, the cases above could not tell
  // which of them is looked up.
  EXPECT_NE(LogicEntityOf(std::to_string(logic[3]->entityID)), std::to_string(logic[3]->entityID));
  // A string that is no number is an error, unlike a number without a component.
  EXPECT_TRUE(IsError(LogicEntityOf("'x'")));
}

// The shadow form does not exist until Start, so the first lookup answers nil. The player and the
// form each have a c_ShadowStretching, and the instance id must lead to the form's.
TEST_F(LogicLookups, TheShadowFormIsFoundByNameAndItsComponentByInstanceId) {
  MakePlayer();
  Add<c_ShadowStretching>(EntityOf(player));
  EXPECT_EQ(Eval("return tostring(GetActualShadowEntity())"), "nil");
  Start();
  Entity* form = factory().FindEntityByName("ActualShadow");
  ASSERT_NE(form, nullptr);
  auto* formShadow = form->GetComponent<c_ShadowStretching>();
  ASSERT_NE(formShadow, nullptr);

  EXPECT_EQ(Eval("return GetActualShadowEntity():fGetEntityID()"), std::to_string(form->mID));
  const std::string get = "Getc_ShadowStretching(" + std::to_string(formShadow->id.instance_id) + ")";
  EXPECT_EQ(Eval("return " + get + ":fGetEntityID()"), std::to_string(form->mID));
  // Called on a component, fGetName answers the name of the component type and not that of its
  // entity, "ActualShadow".
  EXPECT_EQ(Eval("return " + get + ":fGetName()"), "c_ShadowStretching");
  EXPECT_EQ(Eval("return tostring(Getc_ShadowStretching(1000))"), "nil");
}

// Both cases tag the entity "Player" and only the name differs. With the name "Hero",
// GetPlayerEntity finds nothing while the lookup by tag still answers the hero.
TEST_F(LogicLookups, GetPlayerEntityGoesByNameAndTheRealPlayerByTag) {
  struct Case {
    const char* name;
    const char* byName;  // what GetPlayerEntity answers
  };
  for (const Case& c : {Case{"Hero", "nil"}, Case{"Player", "Player"}}) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty level and no remembered player, so the second cannot be
    // answered with the first one's entity.
    ClearLevel();
    logic().mPlayerEntity.Reset();
    c_Logic* hero = AddLogic(c.name, 0, "Player");
    Start();
    Frame();
    EXPECT_EQ(Eval("local e = GetPlayerEntity() return e and e:fGetName() or 'nil'"), c.byName);
    EXPECT_EQ(Eval("return fGetRealPlayerEntity():fGetName()"), c.name);
    EXPECT_EQ(Eval("return fGetEntityByEntityName('" + std::string(c.name) + "'):fGetEntityID()"),
              std::to_string(hero->entityID));
    EXPECT_EQ(Eval("return tostring(fGetEntityByEntityName('Nobody'))"), "nil");
  }
}

// Scripts get the components in the manager's storage order, which is not the order of creation
// once something has been removed: A,B,C,D without B becomes A,D,C.
TEST_F(LogicLookups, GetAllLogicComponentsFollowsTheManagersList) {
  for (const char* name : {"A", "B", "C", "D"}) AddLogic(name, 0);
  // Removing B moves the last component into its place.
  Entity* b = factory().FindEntityByName("B");
  factory().RemoveComponent(b, b->GetComponent<c_Logic>());
  // The names are read from the manager itself, then pinned to the literal order below, so the
  // script's answer is compared with a list known to have been rearranged.
  std::string expected;
  for (c_Logic* c : logic().logicManager.mDenseList) {
    expected += (expected.empty() ? "" : ",") + EntityOf(c)->mName;
  }
  ASSERT_EQ(expected, "A,D,C");
  EXPECT_EQ(Eval("local names = {} "
                 "for _, c in ipairs(GetAllLogicComponents()) do names[#names + 1] = c:GetEntity():fGetName() end "
                 "return table.concat(names, ',')"),
            expected);
  // A copy: emptying it leaves the manager alone.
  EXPECT_EQ(Eval("local all = GetAllLogicComponents() all[1] = nil return #GetAllLogicComponents()"), "3");
}

// "NAME=value" of every entry of a table, sorted.
std::vector<std::string> Entries(const std::string& table) {
  // pairs promises no order, so the entries are sorted before they are compared. Splitting at
  // commas works because no name or value contains one.
  return SortedParts(Eval("local parts = {} for k, v in pairs(" + table +
                          ") do parts[#parts + 1] = k .. '=' .. v end return table.concat(parts, ',')"));
}

// Puts the expected entries into the same text order, so the tests can list them by number. In
// that order "BOSS=15" comes before "NONE=0".
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Whole tables are compared, so an entry that is missing, added or renumbered fails. The numbers
// have gaps that must stay: STATE_TYPE has no 15, 16, 23 or 24, and PLAYER_ANIMATION goes from 15
// to 23.
TEST_F(LogicLookups, TheThreeTablesHoldExactlyTheirEntriesAndRefuseWrites) {
  EXPECT_EQ(Entries("LOGIC_TYPES"),
            Sorted({"NONE=0", "PLAYER=1", "ENEMY=2", "LIGHT=3", "SHADOW=4", "ENDTRIGGER=5", "BGMSOURCE=6",
                    "PATROL_ENEMY=7", "DOOR=8", "DOORSWITCH=9", "KEY=10", "WORKER=11", "SNORLAX=12",
                    "CHECKPOINT=13", "SHADOWSOURCE=14", "BOSS=15", "BOSSSHIELD=16", "BOSSMISSILE=17",
                    "BOSSROLLINGBOMB=18", "BOSSPILLARS=19"}));
  EXPECT_EQ(Entries("STATE_TYPE"),
            Sorted({"NONE=0",        "START=1",      "END=2",       "GENERIC=3",     "MOVEMENT=4",   "ABSORBING=5",
                    "STRETCHING=6",  "SWIMMING=7",   "LIGHTSWITCHING=8", "SWITCH=9", "ALERTED=10",   "UNALERTED=11",
                    "PATROL=12",     "COWER=13",     "LOST_SIGHT=14", "BGM=17",      "ENEMYIDLE=18", "ENEMYSTUN=19",
                    "DOOR=20",       "DOORSWITCH=21", "KEY=22",     "BOSSPHASE1=25", "BOSSPHASE2=26",
                    "BOSSPHASE3=27"}));
  EXPECT_EQ(Entries("PLAYER_ANIMATION"),
            Sorted({"Jump=0", "Walking=1", "Idle=2", "Press_Switch=3", "Ready_to_Drain=4", "Start_Drain=5",
                    "Drain_Finish=6", "Running=7", "Enemy_Drained=8", "Death=9", "Shoot_sheathe=10", "Startle=11",
                    "Flinch=12", "Cower=13", "Cower_Mid=14", "Cower_Loop=15", "NewIdle=23"}));
  // A name that is not in a table reads as nil and raises no error, so a misspelt constant in a
  // script goes unnoticed until it is used.
  EXPECT_EQ(Eval("return tostring(STATE_TYPE.KILL)"), "nil");
  EXPECT_EQ(Eval("return LOGIC_TYPES.PATROL_ENEMY"), "7");
  EXPECT_EQ(Eval("return tostring(LOGIC_TYPES.PATROL)"), "nil");

  // Two of the writes change an entry and one adds a new name, because refusing to change existing
  // entries does not by itself stop additions.
  for (const char* write : {"LOGIC_TYPES.PLAYER = 5", "STATE_TYPE.KILL = 16", "PLAYER_ANIMATION.Jump = 1"}) {
    const std::string result = Eval(write);
    EXPECT_TRUE(IsError(result)) << write;
    EXPECT_NE(result.find("read-only"), std::string::npos) << result;
  }
  EXPECT_EQ(Eval("return LOGIC_TYPES.PLAYER .. ' ' .. tostring(STATE_TYPE.KILL) .. ' ' .. PLAYER_ANIMATION.Jump"),
            "1 nil 0");
}

}  // namespace
