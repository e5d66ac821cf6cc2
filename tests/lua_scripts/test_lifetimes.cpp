// A script keeps references to an entity and its components across their
// destruction: reads give nil, calls and writes raise errors (logged when
// they happen inside Update), and nothing touches freed memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Engine/Transform/c_Transform.h"
#include "tests/lua_scripts/LuaScriptFixture.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Runs script code in one component's environment while C++ takes away the objects its globals
// refer to. Each test makes a target, attaches a script to get an environment, and has Take store
// the references there while the target is still alive. It then destroys the entity, the whole
// level or only the transform, and asks the same environment again. ExpectGone reads the globals
// e, t, p and list, so it needs an earlier Take on the same environment.
class LuaLifetimes : public luatest::LuaScriptTest {
 protected:
  // The target: an entity named "Target" with a transform.
  Entity* MakeTarget() {
    Entity* e = factory().CreateEntity();
    e->mName = "Target";
    factory().AddComponent(e, component_type::Transform, true);
    return e;
  }

  // Folds every outcome into one string, so one matcher can judge it: a failed call gives "error:
  // " and the message, a call without a result text gives an empty string. Globals set by one call
  // are there for the next call on the same environment.
  std::string Run(const LuaRefPtr& environment, const std::string& code) {
    const LuaCallResult r = lua().RunString(code, "=check", environment.get());
    if (!r.ok) return "error: " + r.error;
    return r.resultText.value_or("");
  }

  // Has the script take the target, its transform, a reference to the
  // transform's position and a list of its components.
  void Take(const LuaRefPtr& environment, uint32_t id) {
    // The names are assigned without local, so they outlive the chunk. The write to x goes through
    // the script's reference, and a test can see the 1 arrive in the C++ component. The
    // comparisons show that two ways to one object give equal references.
    ASSERT_EQ(Run(environment, "e = GetEntity(" + std::to_string(id) +
                                   ")\n"
                                   "t = e:fGetc_Transform()\n"
                                   "p = t.mTrans\n"
                                   "list = e:fGetComponents(1)\n"
                                   "t.mTrans.x = 1\n"
                                   "return e:fGetName() .. ' ' .. tostring(GetEntity(" +
                                   std::to_string(id) + ") == e) .. ' ' .. tostring(list[1] == t)"),
              "Target true true");
  }

  // After the target went: reads are nil, calls and writes raise.
  void ExpectGone(const LuaRefPtr& environment) {
    // p was taken before the destruction and refers into the transform, so it has to go stale with
    // its owner although it is not looked up again.
    EXPECT_EQ(Run(environment,
                  "return tostring(t.mTrans) .. tostring(p.x) .. tostring(t.entityID) .. tostring(list[1].entityID)"),
              "nilnilnilnil");
    for (const char* code : {"return e:fGetName()", "t:fTranslate(1, 0, 0)", "p.x = 2", "t.mScale = Vector3f.new()",
                             "return list[1]:fGetName()", "return e:fGetc_Transform()"}) {
      const std::string result = Run(environment, code);
      EXPECT_THAT(result, StartsWith("error: ")) << code;
      // The prefix alone would also accept a misspelt method; the message ties the failure to the
      // lost object.
      EXPECT_THAT(result, HasSubstr("no longer exists")) << code;
    }
  }
};

TEST_F(LuaLifetimes, ADestroyedEntityAndItsTransformReadNilAndRefuseCalls) {
  Entity* target = MakeTarget();
  const uint32_t id = target->mID;
  c_Lua* script = Scripted(WriteScript("keeper.lua", "function Update() Record('update') t:fTranslate(1, 0, 0) end\n"));
  const LuaRefPtr environment = script->mScriptEnvironment;
  Take(environment, id);
  EXPECT_EQ(target->GetComponent<c_Transform>()->mTrans.x, 1.0f);
  // Update finds the global t that Take added after the script had loaded, and moves x from 1 to
  // 2.
  Frame();
  EXPECT_EQ(target->GetComponent<c_Transform>()->mTrans.x, 2.0f);

  // id was copied earlier because target must not be dereferenced once the factory's Update has
  // carried out the queued destruction.
  factory().QueueEntityDestroy(id, target);
  factory().Update();
  ASSERT_EQ(factory().mEntities.count(id), 0u);

  ExpectGone(environment);
  engine.ClearLog();
  Frame();
  // One record from each frame: Record runs before fTranslate raises, so the second Update was
  // still called and failed midway.
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(Count("Lua Error : "), 1u);
  EXPECT_THAT(Log(), HasSubstr("the c_Transform no longer exists"));
  EXPECT_THAT(Log(), HasSubstr("in function Updatetr, filepath Assets/Lua/keeper.lua"));
}

TEST_F(LuaLifetimes, ANewcomerUnderTheSameIdsIsNotTakenForTheOldEntity) {
  Entity* target = MakeTarget();
  const uint32_t id = target->mID;
  const uint32_t transformId = target->GetComponent<c_Transform>()->id.instance_id;
  c_Lua* script = Scripted(WriteScript("keeper.lua", "x = 0"));
  // The environment outlives its component here: the level goes, as on a load.
  const LuaRefPtr environment = script->mScriptEnvironment;
  Take(environment, id);

  // Starting the managers anew makes the next target get the old ids. The two asserts below insist
  // on that collision, without which the test would prove nothing.
  factory().mEntities.clear();
  factory().ClearAllManagers();
  factory().Init();
  Entity* newcomer = MakeTarget();
  newcomer->mName = "Newcomer";
  auto* newTransform = newcomer->GetComponent<c_Transform>();
  ASSERT_EQ(newcomer->mID, id);
  ASSERT_EQ(newTransform->id.instance_id, transformId);

  ExpectGone(environment);
  // A stale reference matched by id alone would have let the writes in ExpectGone move the
  // newcomer away from 0.
  EXPECT_EQ(newTransform->mTrans.x, 0.0f);
  // Fresh lookups by the old ids do find the newcomer, yet they compare unequal to the kept e and
  // t.
  EXPECT_EQ(Run(environment, "return tostring(GetEntity(" + std::to_string(id) + ") == e) .. ' ' .. GetEntity(" +
                                 std::to_string(id) + "):fGetName() .. ' ' .. tostring(Getc_Transform(" +
                                 std::to_string(transformId) + ") == t)"),
            "false Newcomer false");
}

TEST_F(LuaLifetimes, ARemovedComponentOfALiveEntityReadsNil) {
  Entity* target = MakeTarget();
  c_Lua* script = Scripted(WriteScript("keeper.lua", "x = 0"));
  const LuaRefPtr environment = script->mScriptEnvironment;
  Take(environment, target->mID);
  factory().RemoveComponent(target, target->GetComponent<c_Transform>());
  // With the entity alive, asking for the missing transform gives nil; the same call raises once
  // the entity itself is gone.
  EXPECT_EQ(Run(environment, "return tostring(t.mTrans) .. ' ' .. tostring(e:fGetc_Transform()) .. ' ' .. e:fGetName()"),
            "nil nil Target");
}

}  // namespace
