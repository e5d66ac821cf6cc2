// The camera window's model panel end to end: the tools' source models
// imported and written through its buttons, the result reloaded into the
// renderer's model cache, and the models it cannot draw refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "Editor/Windows/EditorCameraWindow.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/ModelFixtures.h"

namespace {

namespace fs = std::filesystem;

// Runs the model conversion of the camera window against a real engine and GL window, in a
// temporary folder that serves as the working directory. SetUp writes the fixture models, creates
// the window, then starts the systems and the factory. A test fills in the panel's fields, calls a
// load method directly and compares the status text, the file in Assets/Models and the renderer's
// model cache. TearDown takes the engine down in the opposite order and leaves the folder before
// deleting it.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = FreshTestFolder();
    fs::current_path(folder);
    fs::create_directories("Assets/Textures");
    // The line above also creates Assets, which has to exist before a link can be placed in it.
    // The link makes the relative path Assets/Shaders resolve from the temporary folder.
    fs::create_directory_symlink(fs::path(VELITH_SOURCE_DIR) / "Assets/Shaders", "Assets/Shaders");
    std::string error;
    ASSERT_TRUE(WriteModelConverterFixtures("Assets/Models", error)) << error;
    g_Engine = &engine;
    ASSERT_TRUE(window.Create("converter panel test", 64, 64, 0)) << window.Error();
    engine.mIsApplication = true;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    // A failed ASSERT earlier in SetUp returns at once, yet gtest still runs TearDown, which uses
    // this flag to skip shutting down systems that were not started. It is set before the GL
    // check, so a failure there still shuts the engine down.
    started = true;
    ASSERT_TRUE(g_s_Graphics->GlReady());
  }
  void TearDown() override {
    if (started) {
      engine.systemManager.PreSceneLoad();
      engine.systemManager.OnSceneLoad();
      engine.factory.ClearAllManagers();
      engine.factory.Shutdown();
      engine.systemManager.Shutdown();
    }
    window.Destroy();
    g_Engine = nullptr;
    // The process has to leave the folder before it is removed. remove_all deletes the shader link
    // itself and does not follow it into the source tree.
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  // A level entity showing the model.
  c_Graphics* UseModel(const std::string& model) {
    Entity* e = engine.factory.CreateEntity();
    engine.factory.AddComponent(e, component_type::Transform, true);
    auto* g = static_cast<c_Graphics*>(engine.factory.AddComponent(e, component_type::Graphics, true));
    g_s_Graphics->UpdateModel(g, model);
    return g;
  }
  // Looks up with find, so asking for a missing model adds no entry. Null means that nothing is
  // cached under the name.
  Model* Cached(const std::string& name) {
    auto it = g_s_Graphics->modelLoader.models.find(name);
    return it == g_s_Graphics->modelLoader.models.end() ? nullptr : it->second;
  }

  Engine engine;
  GlWindow window;
  EditorCameraWindow panel;
  fs::path previous, folder;
  bool started = false;
};

TEST_F(PanelTest, LoadStaticModelWritesAndReloadsTheModelALevelUses) {
  // The entity names the converted file before the conversion runs, so the model is in use when
  // the result is reloaded.
  UseModel("FixtureStatic.fbxmvn");
  panel.mConverter.fileName = kStaticFbxFixture;
  panel.LoadStaticModel(true);
  EXPECT_EQ(panel.mStatus, std::string("Success!") + kStaticFbxFixture);
  ASSERT_TRUE(fs::exists("Assets/Models/FixtureStatic.fbxmvn"));
  Model* first = Cached("FixtureStatic.fbxmvn");
  ASSERT_NE(first, nullptr) << engine.mLogText;
  EXPECT_EQ(first->meshData.positions.size(), 28u);
  EXPECT_NEAR(first->boundsMax.y, 3.0f, 1e-4f);

  // Converted again into the unit box: the level's model is the new one.
  panel.mConverter.oneone = true;
  panel.LoadStaticModel(true);
  // Looked up again because the reload may have replaced the object; the pointer from the first
  // conversion is not used after this point. The top of the bounds falls from 3 to 1.
  Model* second = Cached("FixtureStatic.fbxmvn");
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->boundsMax.y, 1.0f, 1e-4f);

  // The text dump is written and nothing is reloaded for it.
  panel.mReadable = true;
  panel.LoadStaticModel(false);
  EXPECT_EQ(panel.mStatus, std::string("Success!") + kStaticFbxFixture);
  EXPECT_TRUE(fs::exists("Assets/Models/FixtureStatic.fbx2"));
  EXPECT_EQ(Cached("FixtureStatic.fbx2"), nullptr);
}

TEST_F(PanelTest, LoadAnimatedModelWritesTheClipsWithTheirLengths) {
  UseModel("FixtureSkinned.fbxanim");
  panel.mConverter.fileName = kSkinnedFbxFixture;
  panel.mClips = {{0, 30, 0}, {31, 60, 0}};
  panel.LoadAnimatedModel(true);
  EXPECT_EQ(panel.mStatus, std::string("Success!") + kSkinnedFbxFixture);
  // The third number is the length, passed in as 0 and filled in as end minus start: 30 - 0 = 30
  // and 60 - 31 = 29. The panel's own list and the reloaded model must agree.
  const std::vector<AnimationClip> expected = {{0, 30, 30}, {31, 60, 29}};
  EXPECT_EQ(panel.mClips, expected);
  Model* model = Cached("FixtureSkinned.fbxanim");
  ASSERT_NE(model, nullptr) << engine.mLogText;
  // Has to hold before the casts below, which are valid only for an AnimatedModel.
  ASSERT_TRUE(model->isAnimated);
  EXPECT_EQ(static_cast<AnimatedModel*>(model)->clips, expected);
  EXPECT_EQ(static_cast<AnimatedModel*>(model)->boneOffsets.size(), 2u);
}

TEST_F(PanelTest, ModelsThatCannotBeDrawnAreRefusedWithTheirReason) {
  struct Case {
    const char* file;
    bool animated;
    const char* reason;  // in mStatus
  };
  const Case cases[] = {
      {kLinesOnlyObjFixture, false, "no triangles to draw"},
      {kLinesOnlyObjFixture, true, "no triangles to draw"},
      {kNodeAnimatedFbxFixture, true, "use \"Load Static Model\""},
      {kNodeAnimatedGltfFixture, true, "use \"Load Static Model\""},
      {kStaticFbxFixture, true, "use \"Load Static Model\""},
  };
  for (const Case& c : cases) {
    panel.mConverter.fileName = c.file;
    if (c.animated) {
      panel.LoadAnimatedModel(true);
    } else {
      panel.LoadStaticModel(true);
    }
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(panel.mStatus.rfind("Error::", 0), 0u) << c.file << ": " << panel.mStatus;
    EXPECT_NE(panel.mStatus.find(c.reason), std::string::npos) << c.file << ": " << panel.mStatus;
    // The suffix is appended to the whole file name, extension included: FixtureStatic.fbx becomes
    // FixtureStatic.fbxanim or FixtureStatic.fbxmvn.
    const std::string written = std::string("Assets/Models/") + c.file + (c.animated ? "anim" : "mvn");
    EXPECT_FALSE(fs::exists(written)) << written;
    EXPECT_EQ(Cached(std::string(c.file) + (c.animated ? "anim" : "mvn")), nullptr) << c.file;
  }
  // The node-animated file is a static model all the same.
  panel.mConverter.fileName = kNodeAnimatedFbxFixture;
  panel.LoadStaticModel(true);
  EXPECT_EQ(panel.mStatus, std::string("Success!") + kNodeAnimatedFbxFixture);
}

TEST_F(PanelTest, AFailedWriteShowsTheWritersMessageAndReloadsNothing) {
  panel.mConverter.fileName = kSkinnedFbxFixture;
  // Clip 0 is valid and clip 1 runs backwards, from 50 to 40. One bad clip is enough to refuse the
  // whole file, and the message counts clips from 0.
  panel.mClips = {{0, 10, 0}, {50, 40, 0}};
  panel.LoadAnimatedModel(true);
  EXPECT_EQ(panel.mStatus.rfind("Error::WRITE::", 0), 0u) << panel.mStatus;
  EXPECT_NE(panel.mStatus.find("clip 1 ends at 40, before its start 50"), std::string::npos) << panel.mStatus;
  EXPECT_FALSE(fs::exists("Assets/Models/FixtureSkinned.fbxanim"));
  EXPECT_EQ(Cached("FixtureSkinned.fbxanim"), nullptr);
}

}  // namespace
