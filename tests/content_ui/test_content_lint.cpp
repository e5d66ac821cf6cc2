// The content lint: every element, sheet, texture, sound and script the
// interface and gameplay code look up by name exists with its exact case,
// and every interface texture has a sprite sheet covering every cell the
// code sets on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/UI/PromptClips.h"
#include "tests/content_ui/SceneEngine.h"

namespace content {
namespace {

using scene_builder::SceneFile;

// Cells 0 to `last` of a texture.
using CellNeeds = std::map<std::string, uint32_t>;  // texture -> highest cell

void Need(CellNeeds& needs, const std::string& texture, uint32_t cell) {
  auto [it, added] = needs.emplace(texture, cell);
  if (!added && it->second < cell) it->second = cell;
}

// The clips gameplay and the interface start on each prompt by name, with
// the clips they chain to.
const std::map<std::string, std::vector<int>>& PromptClips() {
  static const std::map<std::string, std::vector<int>> clips = {
      {"AbsorbtionPrompt", {2, 3, 4, 5, 6}}, {"AbsorbtionPromptSS", {0, 1}}, {"LightSwitchPrompt", {7, 8, 9, 10}},
      {"LightDirPrompt", {11, 12, 13}},      {"DoorSwitchPrompt", {23, 24}},  {"StretchingIcon", {14, 15}},
      {"SwimmingIcon", {18, 19}},            {"TutorialRunPrompt", {33, 34, 35}}, {"FadeScreen", {25, 26}},
  };
  return clips;
}

class ContentLint : public SceneEngineTest {
 protected:
  // The elements of the interface files with the groups they must be in.
  c_UI* Find(const std::string& name, uint32_t group) {
    for (c_UI* ui : Elements()) {
      if (ui->mUIName == name && ui->mUIGroup == group) return ui;
    }
    return nullptr;
  }

  // Every cell the code can set on each texture of every shipped scene.
  CellNeeds CellsSetByTheCode() {
    CellNeeds needs;
    for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
      Load(level);
      for (c_UI* ui : Elements()) {
        const std::string& texture = ui->spriteSheetTextureName;
        Need(needs, texture, std::max(ui->currIndex, ui->mEndFrame));
        if (ui->mUIType == 1) Need(needs, texture, 2);  // hovered, normal, pressed
        if (ui->mUIType == 6 || ui->mUIType == 7) Need(needs, texture, 1);
        if (ui->mUIType == 8) Need(needs, texture, 30);  // detection meter
        if (ui->mUIType == 11) Need(needs, texture, 5);  // timed effect
        if (ui->mUIName == "LevelCleared") Need(needs, texture, 15);
        auto clips = PromptClips().find(ui->mUIName);
        if (clips == PromptClips().end()) continue;
        for (int clip : clips->second) {
          const auto end = static_cast<uint32_t>(PromptClipTable[static_cast<size_t>(clip)].endFrame);
          const char* mouse = PromptTexture(clip, true);
          const char* pad = PromptTexture(clip, false);
          Need(needs, mouse ? mouse : texture, end);
          Need(needs, pad ? pad : texture, end);
        }
      }
    }
    // Textures gameplay puts on markers and the player's effect sprite.
    Need(needs, "Assets/Textures/ShadowSource.dds", 8);
    Need(needs, "Assets/Textures/shadowEnemy.dds", 9);
    Need(needs, "Assets/Textures/CircularEffect.dds", 3);
    Need(needs, "Assets/Textures/shadowPlayer.dds", 0);
    Need(needs, "Assets/Textures/DoneEffect.dds", 9);
    Need(needs, "Assets/Textures/RepelEffect.dds", 2);
    Need(needs, "Assets/Textures/SinkingEffect.dds", 5);
    Need(needs, "Assets/Textures/TEMP.dds", 0);
    return needs;
  }
};

TEST_F(ContentLint, TheInterfaceFilesHoldEveryElementTheCodeNames) {
  ASSERT_EQ(Serializer::AppendScene("LoadingScreen.txt"), nullptr);
  ASSERT_EQ(Serializer::AppendScene("uitest.txt"), nullptr);
  struct Named {
    const char* name;
    uint32_t group;
    int type;  // -1: any
  };
  const Named named[] = {
      // In-game group: gauge, icons, prompts, effects.
      {"ShadowGauge", 3, 2}, {"ShadowGaugeBack", 3, -1}, {"ShadowGaugeTop", 3, 2}, {"ShadowGaugeFront", 3, -1},
      {"StretchingIcon", 3, -1}, {"SwimmingIcon", 3, -1}, {"AbsorbtionPrompt", 3, -1}, {"AbsorbtionPromptSS", 3, -1},
      {"AbsorbtionBar", 3, -1}, {"AbsorbtionBarBack", 3, -1}, {"AbsorbtionDeath", 3, -1}, {"LightDirPrompt", 3, -1},
      {"LightSwitchPrompt", 3, -1}, {"DoorSwitchPrompt", 3, -1}, {"TutorialRunPrompt", 3, 2}, {"FadeScreen", 3, -1},
      {"UIMakeNoise", 3, -1}, {"UIBallExplosion", 3, -1}, {"VignetteTopLeft", 3, -1}, {"VignetteTopRight", 3, -1},
      {"VignetteBottomLeft", 3, -1}, {"VignetteBottomRight", 3, -1}, {"PressAnyKeyTextYDM", 3, -1},
      // Screens.
      {"LevelCleared", 10, -1}, {"OptionsHighlight", 8, -1}, {"MouseSensitivityKnob", 8, 6},
      {"VolumeSliderKnob", 8, 6}, {"GammaCorrectionSliderKnob", 8, 6}, {"FullscreenKnob", 8, 7},
      // The buttons of every action.
      {"Start", 1, 1}, {"Options", 1, 1}, {"HowToPlay", 1, 1}, {"Credits", 1, 1}, {"Quit", 1, 1},
      {"Resume", 2, 1}, {"Restart", 2, 1}, {"Options", 2, 1}, {"HowToPlay", 2, 1}, {"Quit", 2, 1},
      {"HowToPlayBack", 6, 1}, {"HowToPlayBack", 8, 1}, {"YesAYS", 11, 1}, {"NoAYS", 11, 1},
      {"NextLevel", 10, 1}, {"Back", 9, 1}, {"Pause", 3, 1},
      // Splash logos and loading icons.
      {"OrleskLogo", 0, -1}, {"FMODLogo", 0, -1}, {"TarrowindLogo", 0, -1}, {"LoadingIcon", 0, -1},
      {"LoadingIcon2", 0, -1}};
  for (const Named& n : named) {
    c_UI* ui = Find(n.name, n.group);
    ASSERT_NE(ui, nullptr) << n.name << " in group " << n.group;
    if (n.type >= 0) {
      EXPECT_EQ(ui->mUIType, static_cast<uint32_t>(n.type)) << n.name;
    }
  }
  EXPECT_NE(engine.factory.FindEntityByName("UILoadingIcon"), nullptr);
  EXPECT_NE(engine.factory.FindEntityByName("UILoadingIcon2"), nullptr);

  // Pools of indicators and markers, and the gauge's parts tagged for the
  // shake.
  std::map<uint32_t, int> pool;
  int gaugeParts = 0;
  for (c_UI* ui : Elements()) {
    if (ui->mUIGroup != 3) continue;
    ++pool[ui->mUIType];
    if (EntityOf(ui)->mTag == "Gauge") ++gaugeParts;
  }
  for (uint32_t kind : {5u, 8u, 12u, 13u, 14u}) EXPECT_GE(pool[kind], 6) << "kind " << kind;
  EXPECT_EQ(gaugeParts, 4);

  // Hovering a button plays through its own c_Audio.
  for (c_UI* ui : Elements()) {
    if (ui->mUIType != 1) continue;
    const c_Audio* audio = EntityOf(ui)->GetComponent<c_Audio>();
    ASSERT_NE(audio, nullptr) << ui->mUIName;
    EXPECT_EQ(audio->mFileName, "UI_Hover.wav");
  }
}

// Texture names are compared with their case: a file that differs only in
// case is a missing file.
TEST_F(ContentLint, EveryInterfaceTextureExistsWithASheetCoveringItsCells) {
  // The sheets as the interface system reads them: keyed by the texture
  // name inside each file.
  std::map<std::string, uint32_t> cells;
  const std::string sheets = Source("Assets/Serialization/SPRITESHEET");
  ASSERT_TRUE(std::filesystem::is_directory(sheets));
  for (const auto& entry : std::filesystem::directory_iterator(sheets)) {
    const auto records = Records(entry.path().string());
    ASSERT_FALSE(records.empty()) << entry.path();
    const std::string* texture = RowValue<std::string>(records[0], "SpriteSheet/spriteSheetTextureName");
    const uint32_t* rows = RowValue<uint32_t>(records[0], "SpriteSheet/numOfRow");
    const uint32_t* cols = RowValue<uint32_t>(records[0], "SpriteSheet/numOfCol");
    ASSERT_TRUE(texture && rows && cols) << entry.path();
    cells[*texture] = *rows * *cols;
  }
  for (const auto& [texture, last] : CellsSetByTheCode()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Source(texture))) << texture << " is missing";
    auto it = cells.find(texture);
    if (it == cells.end()) {
      ADD_FAILURE() << texture << " has no sprite sheet";
      continue;
    }
    EXPECT_GT(it->second, last) << texture << ": its sheet has " << it->second << " cells, cell " << last
                                << " is set";
  }
}

TEST_F(ContentLint, EverySoundAndScriptTheScenesNameExists) {
  std::set<std::string> sounds = {"UI_Hover.wav", "UI_TitleScreen.wav", "SplashScreen.wav"};
  std::set<std::string> scripts;
  for (const std::string& level : content::SceneFiles(SceneFile::Level)) {
    Load(level);
    for (auto& [id, entity] : engine.factory.mEntities) {
      (void)id;
      if (const c_Audio* audio = entity.GetComponent<c_Audio>()) sounds.insert(audio->mFileName);
      if (const c_Lua* lua = entity.GetComponent<c_Lua>()) scripts.insert(lua->mLuaFilePath);
    }
  }
  for (const std::string& sound : sounds) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Source("Assets/Audio/" + sound))) << sound << " is missing";
  }
  EXPECT_GE(scripts.size(), 3u);
  for (const std::string& script : scripts) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Source(script))) << script << " is missing";
  }
}

}  // namespace
}  // namespace content
