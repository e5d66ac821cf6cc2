/*
 * Checks what the level dialogs' answers do: the path a level is saved to, the engine's current
 * scene and its log text. Each case builds its own Engine, points g_Engine at it, passes a
 * ready-made choice in place of a dialog's answer, reads the engine's fields and sets g_Engine
 * back to null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"

// Saving writes the scene under the working folder's Assets/Serialization, so
// the test saves inside a folder of its own: run from the source tree, it
// would otherwise overwrite the game's levels with empty scenes.
class SaveFolder {
 public:
  SaveFolder() : mPrevious(std::filesystem::current_path()) {
    const std::filesystem::path folder = std::filesystem::path(VELITH_BINARY_DIR) / "tests/core/tmp_save_targets";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Assets/Serialization");
    std::filesystem::current_path(folder);
  }
  // The working folder belongs to the whole process, so without this later tests would run inside
  // the scratch folder.
  ~SaveFolder() { std::filesystem::current_path(mPrevious); }

 private:
  std::filesystem::path mPrevious;
};

TEST(LevelDialogs, SaveTargets) {
  // Declared before the engines, so it is destroyed after them, and the working folder changes
  // back last.
  const SaveFolder folder;
  struct Case {
    std::string chosen;
    bool pickedExisting;
    std::string target;
    std::string scene;
  };
  // A typed name with ".txt" anywhere in it gains another, so "my.txtlevel" becomes
  // "my.txtlevel.txt", while "Level3" stays as it is. The scene is what follows the last slash of
  // either kind.
  const Case cases[] = {
      {"Assets/Serialization/Level3", false, "Assets/Serialization/Level3", "Level3"},
      {"Assets/Serialization/Level3.txt", false, "Assets/Serialization/Level3.txt.txt", "Level3.txt.txt"},
      {"Level3.txt.txt", false, "Level3.txt.txt.txt", "Level3.txt.txt.txt"},
      // A file picked from the list is saved to exactly that file.
      {"Assets/Serialization/Level3.txt.txt", true, "Assets/Serialization/Level3.txt.txt", "Level3.txt.txt"},
      {"Assets\\Serialization\\Level4.txt", false, "Assets\\Serialization\\Level4.txt.txt", "Level4.txt.txt"},
      {"my.txtlevel", false, "my.txtlevel.txt", "my.txtlevel.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveLevelTarget(c.chosen, c.pickedExisting), c.target) << c.chosen;
    Engine engine;
    g_Engine = &engine;
    SaveLevelAsOutcome(c.chosen, c.pickedExisting);
    EXPECT_EQ(engine.mCurrentScene, c.scene) << c.chosen;
    // The engine dies with this pass of the loop, so the global must let go of it first.
    g_Engine = nullptr;
  }
  Engine engine;
  g_Engine = &engine;
  engine.mCurrentScene = "Kept.txt";
  SaveLevelAsOutcome(std::nullopt, false);
  EXPECT_EQ(engine.mCurrentScene, "Kept.txt");
  EXPECT_TRUE(engine.mLogText.empty());
  g_Engine = nullptr;
}

TEST(LevelDialogs, OpenOutcomes) {
  struct Case {
    std::optional<std::string> chosen;
    std::string log;
    std::string scene;
    bool sceneChange;
  };
  // The "odd%sname.txt" row shows that a name is logged as text: used as a format, its %s would
  // read an argument nobody passed.
  const Case cases[] = {
      {std::string("/home/me/levels/Level1.txt"), "Level1.txt", "Level1.txt", true},
      {std::string("C:\\games\\Level2.txt.txt"), "Level2.txt.txt", "Level2.txt.txt", true},
      {std::string("Level3.txt"), "Level3.txt", "Level3.txt", true},
      {std::string("odd%sname.txt"), "odd%sname.txt", "odd%sname.txt", true},
      {std::nullopt, "File failed to open\n", "Before.txt", false},
  };
  for (const Case& c : cases) {
    Engine engine;
    g_Engine = &engine;
    // Both starting values differ from what an opened level leaves, so a change and its absence
    // are equally visible.
    engine.mCurrentScene = "Before.txt";
    engine.isPlaying = true;
    OpenLevelOutcome(c.chosen);
    EXPECT_EQ(engine.mLogText, c.log);
    EXPECT_EQ(engine.mCurrentScene, c.scene);
    EXPECT_EQ(engine.factory.mSceneChange, c.sceneChange);
    EXPECT_EQ(engine.isPlaying, !c.sceneChange);  // opening never plays
    g_Engine = nullptr;
  }
}
