// The graphics system's names for scripts.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Lua/LuaState.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

// Runs Lua chunks against a graphics system started without a GL context and checks that both
// sides see the same objects. SetUp starts the engine, gives Lua a Vector3f type and registers the
// graphics names; each test then fills a scene, starts it and alternates script calls with checks
// on the C++ fields. Globals such as g, c, cam and held outlive the chunk that set them, so later
// chunks of the same test build on earlier ones. GoogleTest makes a new fixture for each test, so
// no global carries over to the next.
class GraphicsLuaTest : public EngineTest {
 protected:
  void SetUp() override {
    Start(false);
    // The vector type comes with the engine's own names; a stand-in here.
    lua.NewUsertype<Vector3f>("Vector3f")
        .Constructor<>()
        .Field("x", &Vector3f::x)
        .Field("y", &Vector3f::y)
        .Field("z", &Vector3f::z);
    graphics().RegisterLua(lua);
  }

  // Runs the chunk and returns its first result as text (a string or a
  // number; booleans go through tostring).
  std::string Run(const std::string& code) {
    LuaCallResult r = lua.RunString(code);
    // A failed chunk is recorded but does not stop the test, since the fatal ASSERT macros cannot
    // be used in a function that returns a value.
    EXPECT_TRUE(r.ok) << r.error;
    return r.resultText.value_or("<none>");
  }
  // For chunks that are expected to fail: Run would count their error as a test failure.
  LuaCallResult Try(const std::string& code) { return lua.RunString(code); }

  LuaState lua;
};

}  // namespace

TEST_F(GraphicsLuaTest, SystemNamesAndTheLightAngle) {
  AddLight(10);
  AddCamera(Vector3f{1, 2, 3}, -90, 0, true);
  StartScene();
  Run("g = Getg_s_Graphics(); g:SetAngle(30)");
  EXPECT_EQ(Run("return g:GetAngle()"), "30.0");
  // SetAngle writes through to the first light's position.x, replacing the 10 it was added with.
  EXPECT_EQ(graphics().FirstLight()->position.x, 30.0f);
  Run("g.lightAngle = 12.5");
  EXPECT_EQ(graphics().lightAngle, 12.5f);
  EXPECT_EQ(Run("return g:GetLightDir().x"), Run("return g.lightDir.x"));
  // The nested write must reach the engine's own vector; if reading g.ld gave the script a copy,
  // the next check would still see the old y.
  Run("g.ld.y = -2");
  EXPECT_EQ(graphics().ld.y, -2.0f);
  EXPECT_EQ(Run("return g:Getld().y"), "-2.0");
  EXPECT_EQ(Run("return g.mainCamera:GetPosition().z"), "3.0");
}

TEST_F(GraphicsLuaTest, ComponentLookupsRoundAndAnswerNil) {
  for (int i = 0; i < 4; ++i) AddObject(Vector3f{}, Vector3f{1, 1, 1});
  StartScene();
  // Ids are rounded, not truncated: 2.6 finds component 3, the last of the four.
  EXPECT_EQ(Run("return tostring(Getc_Graphics(2.6) == Getc_Graphics(3))"), "true");
  EXPECT_EQ(Run("return tostring(Getc_Graphics(9) == nil)"), "true");
  EXPECT_EQ(Run("return tostring(Getc_Camera(0) == nil)"), "true");
  EXPECT_EQ(Run("return tostring(Getc_BaseLight(0) == nil)"), "true");
  EXPECT_EQ(Run("return tostring(Getc_Graphics(-1) == nil)"), "true");
  Run("Getc_Graphics(1).draw = false; Getc_Graphics(1).model.directory = 'Crate.fbxmvn'");
  c_Graphics* second = graphics().graphicsManager.GetById(1) ? graphics().graphicsManager.Get(BaseHandle{0, 1, true})
                                                              : nullptr;
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->draw);
  EXPECT_EQ(second->model.directory, "Crate.fbxmvn");
}

TEST_F(GraphicsLuaTest, DestroyedComponentReadsNil) {
  Entity* entity = AddObject(Vector3f{}, Vector3f{1, 1, 1});
  StartScene();
  Run("held = Getc_Graphics(0)");
  EXPECT_EQ(Run("return tostring(held.isActive)"), "true");
  // Queueing alone does not destroy the entity; the factory's Update carries it out.
  factory().QueueEntityDestroy(entity->mID, entity);
  factory().Update();
  // A new component under the same id is another object.
  AddObject(Vector3f{}, Vector3f{1, 1, 1});
  // Either answer will do, a held value that equals nil or one whose fields read nil, but it must
  // not reach the new component.
  EXPECT_EQ(Run("return tostring(held == nil or held.isActive == nil)"), "true");
  // Reading a dead component gives nil, while writing to it or calling its methods is a script
  // error.
  EXPECT_FALSE(Try("held.draw = false").ok);
  EXPECT_FALSE(Try("held:ChangeAnimations(1, true)").ok);
}

TEST_F(GraphicsLuaTest, UpdateModelAndAnimations) {
  AddObject(Vector3f{}, Vector3f{1, 1, 1});
  StartScene();
  Run("g = Getg_s_Graphics(); c = Getc_Graphics(0); g:UpdateModel(c, 'Door.fbxmvn')");
  c_Graphics* component = graphics().graphicsManager.mDenseList.front();
  EXPECT_EQ(component->model.directory, "Door.fbxmvn");
  EXPECT_EQ(graphics().instanceGroups.at("Door.fbxmvn"), (std::vector<c_Graphics*>{component}));
  // The emptied group stays under its old name, so at() finds it and does not throw.
  EXPECT_TRUE(graphics().instanceGroups.at("cube.fbxmvn").empty());

  // The time is set to 2 first so that the reset to 0 by ChangeAnimations shows.
  Run("c.currentAnimationTime = 2; c:ChangeAnimations(3, true)");
  EXPECT_EQ(component->currentAnim, 3u);
  EXPECT_TRUE(component->playAnimationOnce);
  EXPECT_FALSE(component->isDoneOnce);
  EXPECT_EQ(component->currentAnimationTime, 0.0f);
  // A negative clip wraps to an index no model has (reset to 0 when played).
  Run("c.currentAnim = -1");
  EXPECT_EQ(component->currentAnim, 0xFFFFFFFFu);
  Run("c:ChangeAnimations(-2, false)");
  // The index is unsigned 32-bit, so -2 becomes 2^32 - 2.
  EXPECT_EQ(component->currentAnim, 0xFFFFFFFEu);
}

TEST_F(GraphicsLuaTest, CameraAndLights) {
  c_Camera* camera = AddCamera(Vector3f{}, -90, 0, true);
  c_BaseLight* light = AddLight(0);
  StartScene();
  Run("cam = Getc_Camera(0); cam:SetYaw(370); cam:SetPitch(15); cam:SetPosition(1, 2, 3); cam.Zoom = 60");
  // Yaw is wrapped by whole turns: 370 - 360 = 10.
  EXPECT_EQ(camera->Yaw, 10.0f);
  EXPECT_EQ(camera->Pitch, 15.0f);
  EXPECT_EQ(camera->Position, (Vector3f{1, 2, 3}));
  EXPECT_EQ(camera->Zoom, 60.0f);
  EXPECT_EQ(Run("return cam:GetYaw()"), "10.0");
  // The setters refresh Front without a frame being run: sin 10 * cos 15 is about 0.168.
  EXPECT_NEAR(camera->Front.z, std::sin(10.0f * 3.14159265f / 180.0f) * std::cos(15.0f * 3.14159265f / 180.0f),
              1e-5f);

  Run("l = Getc_BaseLight(0); l.intensity = 0.25; l.isActive = false; l.position.x = 45");
  EXPECT_EQ(light->intensity, 0.25f);
  EXPECT_FALSE(light->isActive);
  // The angle is read from the first light's position.x even though that light is now inactive.
  EXPECT_EQ(graphics().GetAngle(), 45.0f);

  // A directional light made by a script: its direction, the base's names.
  EXPECT_EQ(Run("d = c_DirLight.new(); return d.lightDir.x"), "-1.0");
  EXPECT_EQ(Run("return d.intensity"), "1.0");
  // The main camera can be cleared and set from a script.
  Run("Getg_s_Graphics().mainCamera = nil");
  EXPECT_EQ(graphics().MainCamera(), nullptr);
  Run("Getg_s_Graphics().mainCamera = cam");
  EXPECT_EQ(graphics().MainCamera(), camera);
}

}  // namespace graphics_test
