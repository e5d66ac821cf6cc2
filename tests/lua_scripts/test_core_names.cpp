// The engine core's Lua names, one script per group: the Lua system's own,
// input, transforms, entities and the engine. Each script defines Check(),
// which returns what it saw as one line.
#include <gtest/gtest.h>

#include "Engine/Input/c_Input.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/lua_scripts/LuaScriptFixture.h"

namespace {

// Each test builds entities and components in the real engine, then loads a script whose Check()
// uses the bound names and records every value with put. The values come back joined by spaces and
// are compared with one expected line, whose words follow the order of the put calls; afterwards
// the C++ objects are examined to see whether script writes reached them. Component ids are handed
// out from 0 per type in order of creation, so the order of the AddComponent calls matters to the
// scripts.
class LuaCoreNames : public luatest::LuaScriptTest {
 protected:
  // Loads a script made of the lines and returns Check()'s answer.
  std::string Check(c_Lua* c, const std::string& path, const std::string& body) {
    // WriteScript adds "Assets/Lua/" again, so the prefix is cut off here and the path must begin
    // with it. The table r belongs to the file and not to Check, so a second call of Check would
    // append to the first answer.
    WriteScript(path.substr(std::string("Assets/Lua/").size()), "local r = {}\nlocal function put(v) r[#r + 1] = tostring(v) end\n"
                                                               "function Check()\n" + body +
                                                               "\nreturn table.concat(r, ' ')\nend\n");
    system().LoadScript(c, path);
    EXPECT_FALSE(c->mError) << Log();
    // Check lives in the component's own environment and not in the globals, hence EvalIn. A
    // script error comes back as "error: ..." and shows up in the comparison.
    return EvalIn(c, "return Check()");
  }

  c_Lua* AddScript(Entity* e) { return static_cast<c_Lua*>(factory().AddComponent(e, component_type::Lua, true)); }
};

TEST_F(LuaCoreNames, TheLuaSystemsOwnNames) {
  // This entity gets no script. It shifts the numbering so that entity ids and c_Lua ids differ,
  // and a lookup that confused the two would be noticed.
  factory().CreateEntity();
  Entity* other = factory().CreateEntity();
  Entity* self = factory().CreateEntity();  // entity 2 ...
  AddScript(other);                         // ... c_Lua 0
  c_Lua* me = AddScript(self);              // c_Lua 1
  ASSERT_EQ(me->id.instance_id, 1u);
  const std::string seen = Check(me, "Assets/Lua/own.lua", R"(
    local v = Vector3f.new(1, 2.5, -3)
    local w = Vector3f.new(); w.x = 1; w.y = 2.5; w.z = -3
    put(v); put(v == w); put(v == Vector3f.new()); put(v == 1)
    put(Vector3f.new(1, 9, 0) < Vector3f.new(1, 0, 1))   -- x equal: z decides
    put(Vector3f.new(1, 0, 1) < Vector3f.new(1, 9, 0))
    put(Vector3f.new(1, 1, 1) < Vector3f.new(1, 2, 1))   -- then y
    put(Vector3f.new(0.1, 1e7, 1 / 3))
    local h = BaseHandle.new(); put(h.instance_id .. ',' .. h.type_id)
    h.instance_id = 4; h.type_id = 3; put(h.instance_id .. ',' .. h.type_id)
    put(fGetEntity()); put(math.type(fGetEntity()))
    put(Getc_Lua(fGetEntity()))                        -- entity 2: no c_Lua 2
    local c = Getc_Lua(0.5)                            -- rounds to 1
    put(c == Getc_Lua(1)); put(c.entityID); put(c:fGetEntityID()); put(c:fGetName())
    put(c:GetEntity():fGetEntityID()); put(c.mLuaFilePath); put(c.mScriptEnvironment == _ENV)
    put(Getc_Lua(0).entityID); put(Getc_Lua(-0.4).entityID); put(Getc_Lua(-0.5)); put(Getc_Lua(7))
    local base = GetEntity(fGetEntity()):fGetComponent(3)
    put(base:fGetName()); put(base == c)
    local made = c_Lua.new(); put(made.mLuaFilePath == ''); put(made.entityID); put(made:fGetName())
    local plain = ComponentBase.new(); put(plain:fGetName() == ''); put(plain.entityID)
  )");
  // Ids are rounded to the nearest whole number, halves away from zero: 0.5 finds c_Lua 1 and -0.4
  // finds c_Lua 0, but -0.5 becomes -1 and gives nil. Vectors print with six significant digits,
  // so 1 / 3 shows as 0.333333.
  EXPECT_EQ(seen,
            "1,2.5,-3 true false false true false true 0.1,1e+07,0.333333 0,0 4,3 2 integer nil "
            "true 2 2 c_Lua 2 Assets/Lua/own.lua true 1 1 nil nil c_Lua true true 0 c_Lua true 0");
}

TEST_F(LuaCoreNames, InputNamesWithInjectedKeys) {
  pad.attached = true;
  Entity* e = factory().CreateEntity();
  auto* input = static_cast<c_Input*>(factory().AddComponent(e, component_type::Input, true));
  ASSERT_NE(input, nullptr);
  g_s_Input->OnSceneStart();  // the default bindings
  // Frame 1: S and A down; frame 2: W and A down (W pressed, S released).
  g_VirtualKeyState.Set('S', VirtualKeyState::kDown);
  g_VirtualKeyState.Set('A', VirtualKeyState::kDown);
  g_s_Input->Update();
  // Without clearing, S would still be down in the second frame and would never be released.
  g_VirtualKeyState.Clear();
  g_VirtualKeyState.Set('W', VirtualKeyState::kDown);
  g_VirtualKeyState.Set('A', VirtualKeyState::kDown);
  g_s_Input->Update();

  c_Lua* c = AddScript(e);
  const std::string id = std::to_string(input->id.instance_id);
  // The first raw string ends right after the opening bracket of Getc_Input and the second begins
  // with the closing one, so id 0 yields "Getc_Input(0)".
  const std::string seen = Check(c, "Assets/Lua/input.lua", R"(
    put(fCheckKeyPressCurr(87)); put(fCheckKeyTriggered(87)); put(fCheckKeyReleased(87))
    put(fCheckKeyPressCurr(65)); put(fCheckKeyTriggered(65))
    put(fCheckKeyPressCurr(83)); put(fCheckKeyReleased(83))
    put(fCheckKeyPressCurr(1000)); put(fCheckKeyTriggered(86.5))   -- W through its action; 86.5 is 87
    put(fCheckKeyPressCurr(68))
    local i = Getc_Input()" + id + R"()
    put(i.active); put(i:fGetName()); put(i.entityID == fGetEntity()); put(Getc_Input(42))
    i.active = false
    put(c_Input.new().active)
    fVibrateControllers(2, 0.5)
    put(fCheckForController())
  )");
  EXPECT_EQ(seen, "true true false true false false true true true false true c_Input true nil true true");
  // The script's write reached the engine's component; the c_Input made with new kept its own
  // active flag.
  EXPECT_FALSE(input->active);
  ASSERT_FALSE(pad.vibrations.empty());
  // Strengths are limited to 1 and scaled to 16 bits: 2 becomes 65535, and 0.5 * 65535 = 32767.5
  // is cut to 32767.
  EXPECT_EQ(pad.vibrations.back(), std::make_pair(uint16_t{65535}, uint16_t{32767}));
  pad.attached = false;
  EXPECT_EQ(EvalIn(c, "return tostring(fCheckForController())"), "false");
  // A key must be given as a number; the letter raises an error, which pcall reports as false.
  EXPECT_EQ(EvalIn(c, "return tostring(pcall(fCheckKeyPressCurr, 'W'))"), "false");
}

TEST_F(LuaCoreNames, TransformNames) {
  Entity* e = factory().CreateEntity();
  c_Transform* transforms[4];
  // The loop variable is a reference to the array slot, so the four transforms are stored in order
  // of creation and receive ids 0 to 3.
  for (auto*& t : transforms) t = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
  ASSERT_EQ(transforms[3]->id.instance_id, 3u);
  c_Lua* c = AddScript(e);
  const std::string seen = Check(c, "Assets/Lua/transform.lua", R"(
    -- Vector3f as the transform system left it: both constructors, ==, <, tostring.
    put(Vector3f.new(1, 2, 3)); put(Vector3f.new(1, 2, 3) == Vector3f.new(1, 2, 3))
    put(Vector3f.new(0, 0, 0) < Vector3f.new(0, 0, 1)); put(Vector3f.new().x)
    local t = Getc_Transform(2.6)                      -- instance 3
    put(t == Getc_Transform(3)); put(Getc_Transform(50)); put(t:fGetName()); put(t.entityID == fGetEntity())
    t.mTrans.x = 1
    local p = t.mTrans; p.y = 2                        -- a reference into the transform
    t:fTranslate(1, 1, 1); put(t.mTrans)
    local g = t:fGetTranslation(); g.x = 100; put(t:fGetTranslation())   -- a copy
    t:fSetTranslation(5, 6, 7); put(p)
    t:fSetScale(1, 1, 1); t:fScale(1, 1, 1); put(t:fGetScale())
    t:fSetRotation(10, 20, 30); t:fRotate(1, 1, 1); put(t:fGetRotation())
    t.mRotation.y = 90; t.mScale = Vector3f.new(3, 3, 3)
    t:copy(); t:fSetTranslation(9, 9, 9); t.mScale.x = 0; t:reset(); put(t.mTrans); put(t.mScale)
    local own = c_Transform.new(); own:fTranslate(1, 0, 0); put(own.mTrans); put(own.mScale); put(own.entityID)
  )");
  // The first "2,3,1" is x = 1, y = 2 and z = 0 with 1 added to each. fScale adds as well: 1 and 1
  // give 2, where multiplying would have left 1. reset brings back what copy saved, so 9,9,9
  // returns to 5,6,7.
  EXPECT_EQ(seen,
            "1,2,3 true true 0.0 true nil c_Transform true 2,3,1 2,3,1 5,6,7 2,2,2 11,21,31 5,6,7 3,3,3 "
            "1,0,0 1,1,1 0");
  EXPECT_EQ(transforms[3]->mTrans, Vector3f(5, 6, 7));
  // Only y was overwritten through the field; x and z keep 10 + 1 and 30 + 1.
  EXPECT_EQ(transforms[3]->mRotation, Vector3f(11, 90, 31));
  EXPECT_EQ(transforms[3]->mScale, Vector3f(3, 3, 3));
  // The neighbour is untouched, so index 2.6 was rounded to 3 and not cut to 2.
  EXPECT_EQ(transforms[2]->mTrans, Vector3f());
}

TEST_F(LuaCoreNames, EntityNames) {
  Entity* first = factory().CreateEntity();  // 0
  first->mName = "First";
  Entity* e = factory().CreateEntity();      // 1
  e->mName = "Player";
  e->mTag = "Hero";
  Entity* bare = factory().CreateEntity();   // 2
  bare->mName = "Bare";
  // Transform is added twice so that fGetComponents(1) has two entries, the first being the one
  // fGetc_Transform returns.
  for (int type : {component_type::Transform, component_type::Transform, component_type::Logic,
                   component_type::Graphics, component_type::Rigidbody, component_type::CapsuleCollider,
                   component_type::AABBCollider, component_type::Input, component_type::UI}) {
    ASSERT_NE(factory().AddComponent(e, type, true), nullptr) << type;
  }
  // The script sits on the entity that has none of the listed components, so each fGetc_ call on
  // entity 2 must give nil.
  c_Lua* c = AddScript(bare);
  const std::string seen = Check(c, "Assets/Lua/entity.lua", R"(
    local e = GetEntity(1)
    put(e:fGetEntityID()); put(e:fGetEntityIDUint()); put(math.type(e:fGetEntityID()))
    put(e:fGetName()); put(e:fGetTag())
    put(e:fGetComponent(1):fGetName()); put(e:fGetComponent(4):fGetName()); put(e:fGetComponent(17))
    local list = e:fGetComponents(1); put(#list); put(list[1] == e:fGetc_Transform()); put(list[2]:fGetName())
    put(#e:fGetComponents(18))
    for _, name in ipairs({'Logic', 'Transform', 'Graphics', 'Rigidbody', 'CapsuleCollider', 'AABBCollider',
                           'Input', 'UI'}) do
      local got = e['fGetc_' .. name](e)
      put(got:fGetName() == 'c_' .. name and got.entityID == 1)
      put(GetEntity(2)['fGetc_' .. name](GetEntity(2)))
    end
    put(GetEntity(1.5):fGetName())     -- rounds to 2
    put(GetEntity(999):fGetName())     -- absent: the first entity
    put(GetEntity(-1):fGetName()); put(GetEntity(0 / 0):fGetName())
    local made = Entity.new(); put(made:fGetName() == ' '); put(made:fGetComponent(1))
  )");
  // A single missing component is nil, but a missing list is an empty table with length 0.
  // GetEntity differs from the component lookups: 999, -1 and not-a-number all fall back to the
  // first entity.
  EXPECT_EQ(seen,
            "1 1 integer Player Hero c_Transform c_CapsuleCollider nil 2 true c_Transform 0 "
            "true nil true nil true nil true nil true nil true nil true nil true nil "
            "Bare First First First true nil");
  // With no entities at all there is nothing to answer.
  factory().mEntities.clear();
  EXPECT_EQ(EvalIn(c, "return tostring(GetEntity(0))"), "nil");
}

TEST_F(LuaCoreNames, EngineNames) {
  // 0.25 and 0.5 are exact in binary, so they survive the trip between float and Lua number and
  // can be compared without a tolerance.
  engine.timer.dt = 0.25f;
  engine.timer.currentNumberOfSteps = 3;
  engine.mIsFullScreen = true;
  Entity* e = factory().CreateEntity();
  c_Lua* c = AddScript(e);
  const std::string seen = Check(c, "Assets/Lua/engine.lua", R"(
    local engine = GetEngine()
    put(engine == GetEngine()); put(engine.timer.dt); put(string.format('%.7f', engine.timer.fixed_dt))
    put(engine.timer.currentNumberOfSteps); put(math.type(engine.timer.currentNumberOfSteps))
    put(engine.isPaused); put(engine.mIsFullScreen); put(engine.mDisableThirdPersonCam)
    engine.isPaused = true; engine.mDisableThirdPersonCam = true
    local timer = engine.timer; timer.dt = 0.5; engine.timer.currentNumberOfSteps = 7
    local other = Engine.new(); other.isPaused = true; put(other.timer.dt)
    local t = FrameTimer.new(); put(t.dt); put(string.format('%.7f', t.fixed_dt)); put(t.currentNumberOfSteps)
  )");
  EXPECT_EQ(seen, "true 0.25 0.0166667 3 integer false true false 0.0 0.0 0.0166667 0");
  EXPECT_TRUE(engine.isPaused);
  EXPECT_TRUE(engine.mDisableThirdPersonCam);
  // The script wrote through a local variable holding engine.timer, so the binding must hand out a
  // reference to the member and not a copy.
  EXPECT_EQ(engine.timer.dt, 0.5f);
  EXPECT_EQ(engine.timer.currentNumberOfSteps, 7);
  // Engine.new() in the script makes a second engine, and that must not replace the global one.
  EXPECT_EQ(g_Engine, &engine);
}

}  // namespace
