// The shipped scene and interface files: the builder makes them again byte
// for byte, each loads without a line in the engine log and saves back to
// the same bytes, and they keep the rules the interface code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/content_ui/SceneEngine.h"

namespace content {
namespace {

using scene_builder::SceneFile;

// The builder writes into a new folder, so the files in the source tree are only read and stay as
// they are. Each scene in the builder's own list is then compared with its committed copy; an
// empty read counts as not committed.
TEST(SceneBuilder, RebuildsTheCommittedFilesByteForByte) {
  const std::string root = FreshFolder({"Assets/Lua"});
  std::string error;
  ASSERT_TRUE(scene_builder::WriteAllScenes(root, error)) << error;
  for (const scene_builder::SceneEntry& entry : scene_builder::AllScenes()) {
    const std::string name = std::string("Assets/Serialization/") + entry.fileName;
    const std::string committed = ReadBytes(Source(name));
    ASSERT_FALSE(committed.empty()) << name << " is not committed";
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole scene files into the
    // test output.
    EXPECT_TRUE(ReadBytes(root + "/" + name) == committed)
        << name << " differs from what the builder makes: run build/tools/scene_builder/velith_scene_builder .";
  }
}

using SceneFiles = SceneEngineTest;

// Load also brings in the loading screen's and the interface's entities, so the saved bytes match
// the level file only if the save leaves those out again.
TEST_F(SceneFiles, EveryLevelLoadsCleanlyAndSavesBackUnchanged) {
  for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
    SCOPED_TRACE(level);
    // Clearing the log for each level ties the error lines checked below to this level alone.
    engine.ClearLog();
    Load(level);
    EXPECT_EQ(ErrorLines(engine.mLogText), std::vector<std::string>{});
    std::string saved;
    ASSERT_EQ(Serializer::WriteSceneToMemory(saved), nullptr);
    // The relative path works because SetUp made the fixture's folder, with its copies of the
    // shipped files, the current one.
    EXPECT_TRUE(saved == ReadBytes("Assets/Serialization/" + level)) << "a load and save changes " << level;
  }
}

TEST_F(SceneFiles, InterfaceFilesReadAndWriteBackUnchanged) {
  for (const std::string& name : content::SceneFiles(SceneFile::Interface)) {
    SCOPED_TRACE(name);
    // AppendScene adds to what is already there, so without this the previous file's entities
    // would be written out again with this one's.
    EmptyScene();
    engine.ClearLog();
    ASSERT_EQ(Serializer::AppendScene(name), nullptr);
    EXPECT_EQ(ErrorLines(engine.mLogText), std::vector<std::string>{});
    {
      xcore::textfile::stream file;
      ASSERT_EQ(file.Open(false, "rewritten.txt", xcore::textfile::stream::kFloatsAsText), nullptr);
      for (auto& [id, entity] : engine.factory.mEntities) {
        (void)id;
        // Entities are written one by one, since a save of the whole scene would leave out those
        // of an interface file.
        ASSERT_EQ(Serializer::WriteEntity(file, entity), nullptr);
      }
      // The file must be closed before it is read back, or buffered text could be absent from the
      // comparison.
      ASSERT_EQ(file.Close(), nullptr);
    }
    EXPECT_TRUE(ReadBytes("rewritten.txt") == ReadBytes("Assets/Serialization/" + name));
  }
}

// Interface entities are left out of every save; level entities never are.
TEST_F(SceneFiles, OnlyInterfaceEntitiesHaveNamesASaveLeavesOut) {
  for (const std::string& name : content::SceneFiles(SceneFile::Interface)) {
    const auto records = Records("Assets/Serialization/" + name);
    EXPECT_GT(records.size(), 1u) << name;
    for (const PropertyRowList& rows : records) {
      const std::string* entityName = RowValue<std::string>(rows, "EntityName");
      ASSERT_NE(entityName, nullptr) << name;
      // rfind with position 0 tests for a prefix: "UILoadingIcon" gives 0, while "LoadingIcon"
      // gives npos and fails.
      EXPECT_EQ(entityName->rfind("UI", 0), 0u) << name << ": " << *entityName;
    }
  }
  for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
    const auto records = Records("Assets/Serialization/" + level);
    EXPECT_FALSE(records.empty()) << level;
    for (const PropertyRowList& rows : records) {
      const std::string* entityName = RowValue<std::string>(rows, "EntityName");
      ASSERT_NE(entityName, nullptr) << level;
      EXPECT_FALSE(Serializer::IsSkippedName(*entityName)) << level << ": " << *entityName;
    }
  }
}

// Lookups by name take the first match, so every name the interface and the
// gameplay code look up is there once in each scene as loaded.
TEST_F(SceneFiles, NamesTheCodeLooksUpAppearOncePerScene) {
  // These are element names (mUIName), except that button names such as "Options" are left out,
  // because they occur in more than one group.
  const std::set<std::string> lookedUp = {
      "ShadowGauge", "ShadowGaugeBack", "ShadowGaugeTop", "ShadowGaugeFront", "StretchingIcon", "SwimmingIcon",
      "AbsorbtionPrompt", "AbsorbtionPromptSS", "AbsorbtionBar", "AbsorbtionBarBack", "AbsorbtionDeath",
      "LightDirPrompt", "LightSwitchPrompt", "DoorSwitchPrompt", "TutorialRunPrompt", "FadeScreen", "UIMakeNoise",
      "UIBallExplosion", "VignetteTopLeft", "VignetteTopRight", "VignetteBottomLeft", "VignetteBottomRight",
      "PressAnyKeyTextYDM", "LevelCleared", "OptionsHighlight", "MouseSensitivityKnob", "VolumeSliderKnob",
      "FullscreenKnob", "GammaCorrectionSliderKnob", "OrleskLogo", "FMODLogo", "TarrowindLogo", "LoadingIcon",
      "LoadingIcon2"};
  for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
    SCOPED_TRACE(level);
    Load(level);
    std::map<std::string, int> count;
    std::map<std::string, int> entityNames;
    for (c_UI* ui : Elements()) {
      if (ui->mUIType != 1) ++count[ui->mUIName];  // buttons act on the one pressed
    }
    for (auto& [id, entity] : engine.factory.mEntities) {
      (void)id;
      ++entityNames[entity.mName];
    }
    // Indexing the map gives 0 for a name that was not found, so a missing element fails here just
    // as a doubled one does.
    for (const std::string& name : lookedUp) EXPECT_EQ(count[name], 1) << name;
    // These are entity names, and a scene may do without them, so zero passes and only a second
    // one fails.
    for (const char* name : {"UILoadingIcon", "UILoadingIcon2", "Player", "ActualShadow", "Dialogue"}) {
      EXPECT_LE(entityNames[name], 1) << name;
    }
  }
}

// The menu light and the gamma knob write the c_BaseLight on the main
// camera's entity; the last active light sets the lit programs' uniforms.
TEST_F(SceneFiles, TheMainCamerasLightIsTheLastActiveLight) {
  for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
    SCOPED_TRACE(level);
    Load(level);
    BaseManager* lights = engine.factory.FindManager(c_BaseLight::kComponentType);
    ASSERT_NE(lights, nullptr);
    const c_Camera* main = nullptr;
    int mains = 0;
    for (auto& [id, entity] : engine.factory.mEntities) {
      (void)id;
      if (c_Camera* camera = entity.GetComponent<c_Camera>(); camera && camera->isMainCamera) {
        main = camera;
        ++mains;
      }
    }
    // Stopping here unless there is exactly one also guarantees that main is not null when
    // EntityOf reads its entityID.
    ASSERT_EQ(mains, 1);
    Entity* cameraEntity = EntityOf(main);
    ASSERT_NE(cameraEntity, nullptr);
    ASSERT_NE(cameraEntity->GetComponent<c_BaseLight>(), nullptr);
    const c_BaseLight* last = nullptr;
    // The list of lights belongs to the typed manager, so the base pointer has to be cast before
    // its order can be walked.
    auto* lightList = dynamic_cast<ComponentManager<c_BaseLight>*>(lights);
    ASSERT_NE(lightList, nullptr);
    // Each active light replaces the one before: with lights 0 and 2 active out of four, last ends
    // as light 2.
    for (const c_BaseLight* light : lightList->mDenseList) {
      if (light->isActive) last = light;
    }
    // This compares addresses, so an equal light on another entity does not pass, nor does a scene
    // with no active light, where last stays null.
    EXPECT_EQ(last, cameraEntity->GetComponent<c_BaseLight>());
  }
}

TEST_F(SceneFiles, TheRunTutorialHasATriggerAtTheFirstLevelsSpot) {
  Load("Level1Complete.txt.txt");
  c_UI* prompt = nullptr;
  for (c_UI* ui : Elements()) {
    if (ui->mUIName == "TutorialRunPrompt") prompt = ui;
  }
  ASSERT_NE(prompt, nullptr);
  Entity* entity = EntityOf(prompt);
  auto* box = entity->GetComponent<c_AABBCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  const c_Transform* transform = entity->GetComponent<c_Transform>();
  ASSERT_NE(transform, nullptr);
  // The box's centre is the entity's position plus the collider's offset; a position of (0, 0, -6)
  // with an offset of (0, 1, 0) would give the expected (0, 1, -6).
  const Vector3f centre = transform->mTrans + box->offset;
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 1.0f, 1e-5f);
  EXPECT_NEAR(centre.z, -6.0f, 1e-5f);
}

}  // namespace
}  // namespace content
