// The shipped "Config.txt", level, loading screen and interface scene: the
// program starts on them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace fs = std::filesystem;

// Runs the whole program for one frame in a scratch folder, copies what the checks need out of the
// engine inside the frame hook, and checks the copies once RunApplication has returned.
TEST(ShippedAssets, TheProgramStartsOnTheLevelConfigNames) {
  // A copy of the shipped files, so the run writes nothing into the sources.
  const fs::path folder = fs::path(VELITH_BINARY_DIR) / "tests/serialization/tmp_shipped";
  // Leftovers must go first: fs::copy with only the recursive option reports an error when a
  // target file already exists.
  fs::remove_all(folder);
  fs::create_directories(folder / "Assets");
  // The copy makes the last folder itself but not its missing parents, hence the "Assets" folder
  // made above.
  fs::copy(fs::path(VELITH_SOURCE_DIR) / "Assets/Serialization", folder / "Assets/Serialization",
           fs::copy_options::recursive);
  // The working folder belongs to the whole process, so it is put back before the checks and later
  // tests resolve relative paths as before.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  ApplicationOptions options;
  options.window.width = 128;
  options.window.height = 96;
  options.window.swapInterval = 0;
  options.window.show = false;
  int frames = 0;
  std::vector<std::string> names;
  std::string scene;
  bool applicationMode = true;
  size_t graphics = 0, lights = 0, mainCameras = 0, icons = 0;
  options.beforeFrame = [&](Engine& engine) {
    // Only the first frame is recorded; a second pass would add the names and counts again.
    if (++frames != 1) return;
    scene = engine.mCurrentScene;
    applicationMode = engine.mIsApplication;
    for (auto& [id, entity] : engine.factory.mEntities) {
      names.push_back(entity.mName);
      if (auto* g = entity.GetComponent<c_Graphics>()) {
        graphics += g->model.directory == "cube.fbxmvn" && entity.GetComponent<c_Transform>() ? 1 : 0;
      }
      if (entity.GetComponent<c_BaseLight>()) ++lights;
      if (auto* c = entity.GetComponent<c_Camera>(); c && c->isMainCamera) ++mainCameras;
      // rfind with position 0 is a prefix test, so "UILoadingIcon2" and "UILoadingIcon" both
      // match.
      if (entity.mName.rfind("UILoadingIcon", 0) == 0 && entity.GetUIComponent() &&
          !entity.GetUIComponent()->display) {
        ++icons;
      }
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  const int status = RunApplication(options);
  fs::current_path(previous);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(scene, "DefaultLevel.txt");
  EXPECT_FALSE(applicationMode);
  // The loading screen's icons, the level, then the interface's entities.
  const std::vector<std::string> first = {"UILoadingIcon2", "UILoadingIcon", "Floor", "Cube", "Cube", "Cube",
                                          "Pillar", "Light", "Camera"};
  // Guards the range below, which would run past the end with fewer than nine names.
  ASSERT_GT(names.size(), first.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(first.size())), first);
  for (size_t i = first.size(); i < names.size(); ++i) EXPECT_EQ(names[i].rfind("UI", 0), 0u) << names[i];
  EXPECT_EQ(graphics, 5u);
  EXPECT_EQ(lights, 1u);
  EXPECT_EQ(mainCameras, 1u);
  EXPECT_EQ(icons, 2u);
}
