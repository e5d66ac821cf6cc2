// The shipped models, read as the game reads them from the folder that holds
// "Assets/": every one loads through the engine's model loader with
// its own textures, the characters carry every clip the logic plays and
// their clips pose them as named, and the converter panel's default source
// converts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Engine/EnemyStates/EnemyClips.h"
#include "Engine/Graphics/Animation.h"
#include "Engine/Graphics/ModelConverter.h"
#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "tests/content_media/MediaLists.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/GameModels.h"

namespace {

class ShippedModels : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(VELITH_SOURCE_DIR);
  }
  void TearDown() override {
    loader.Release();
    std::filesystem::current_path(previous);
    GlTest::TearDown();
  }

  AnimatedModel* Character(const std::string& file) {
    Model* m = loader.Load(file);
    EXPECT_NE(m, nullptr) << file << ": " << loader.lastError;
    if (m == nullptr || !m->isAnimated) return nullptr;
    return static_cast<AnimatedModel*>(m);
  }

  std::filesystem::path previous;
  ModelLoader loader;
};

// The clips the logic plays on each character: from the code's constants
// where it names them, the others as numbers.
struct ClipNeeds {
  const char* model;
  std::vector<uint32_t> clips;
};

std::vector<ClipNeeds> Needs() {
  using namespace enemy;
  const std::vector<uint32_t> enemyClips = {kClipWalk,  kClipIdle,   kClipRun,    kClipDrained,
                                            kClipStartle, kClipCower, kClipPoint,  kClipChase,
                                            kClipStrike, kClipRelieved, kClipBumped,
                                            9,   // death
                                            18}; // death with a wall or fence behind
  // The player's clip enumeration (0 to 15 and 23, any of which a script may
  // play), the movement's clips and the sneaking clip 19.
  std::vector<uint32_t> player = {movement::kClipJump, movement::kClipRunning, movement::kClipSneaking,
                                  movement::kClipIdle};
  for (uint32_t clip = 0; clip <= 15; ++clip) player.push_back(clip);
  // The boss: idle 26, the reaction to a pillar going down 28, death 9,
  // drained 8 and the idle a drained victim returns to, 2.
  const std::vector<uint32_t> boss = {26, 28, 9, kClipDrained, kClipIdle};
  return {{kPlayerModelFile, player}, {kGuardModelFile, enemyClips}, {kWorkerModelFile, enemyClips},
          {kBossModelFile, boss}};
}

bool HasKeyAt(const std::vector<QuatKey>& keys, double tick) {
  return std::any_of(keys.begin(), keys.end(), [&](const QuatKey& k) { return std::abs(k.time - tick) < 1e-3; });
}

// The skinned vertices of the model posed at `seconds` into a clip, through
// the engine's animation step.
std::vector<Vector3f> Posed(AnimatedModel& m, uint32_t clip, float seconds) {
  c_Graphics g;
  g.currentAnim = clip;
  g.currentAnimationTime = seconds;
  static uint64_t frame = 0;
  AnimateGraphics(g, m, 0.0f, ++frame);
  std::vector<Vector3f> out;
  for (size_t v = 0; v < m.meshData.positions.size(); ++v) {
    const VertexBoneData& d = m.meshData.boneData[v];
    Vector3f p(0, 0, 0);
    for (int slot = 0; slot < 4; ++slot) {
      if (d.weights[slot] == 0.0f) continue;
      const Vector3f q = g.bones[static_cast<size_t>(d.ids[slot])].TransformPoint(m.meshData.positions[v]);
      p = Vector3f(p.x + d.weights[slot] * q.x, p.y + d.weights[slot] * q.y, p.z + d.weights[slot] * q.z);
    }
    out.push_back(p);
  }
  return out;
}

float Top(const std::vector<Vector3f>& vs) {
  float top = -1e9f;
  for (const Vector3f& v : vs) top = std::max(top, v.y);
  return top;
}

float MeanZ(const std::vector<Vector3f>& vs) {
  float sum = 0.0f;
  for (const Vector3f& v : vs) sum += v.z;
  return sum / static_cast<float>(vs.size());
}

}  // namespace

TEST_F(ShippedModels, EveryModelLoadsWithItsOwnTextures) {
  // The props the game swaps in by name, and every model the writer makes.
  std::set<std::string> names = {"ShadowShapeSimplified.fbxmvn", "SwimmingHead.fbxmvn", "DoorSwitchOn.fbxmvn",
                                 "DoorSwitchOff.fbxmvn", "PylonDeactivated.fbxmvn"};
  std::set<std::string> animated;
  for (const GameModelFile& f : GameModelFiles()) {
    if (f.model.empty()) continue;
    names.insert(f.model);
    if (f.animated) animated.insert(f.model);
  }
  EXPECT_EQ(animated.size(), 4u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Model* m = loader.Load(name);
    ASSERT_NE(m, nullptr) << loader.lastError;
    EXPECT_EQ(m->isAnimated, animated.count(name) == 1);
    EXPECT_GT(m->meshData.positions.size(), 0u);
    EXPECT_EQ(m->meshData.indices.size() % 3, 0u);
    ASSERT_FALSE(m->materials.empty());
    for (const Material& material : m->materials) {
      const std::string& path = material.DiffuseTexture.path;
      EXPECT_NE(path, "Assets/Textures/Default_diff.dds");
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
    // Scale gives half sizes: the model stands in about -1..1.
    for (const Vector3f& p : m->meshData.positions) {
      EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.1f);
    }
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(ShippedModels, EachCharacterHasEveryClipTheLogicPlays) {
  for (const ClipNeeds& needs : Needs()) {
    SCOPED_TRACE(needs.model);
    AnimatedModel* m = Character(needs.model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->animations.size(), 1u);
    const Animation& a = m->animations[0];
    ASSERT_FALSE(a.channels.empty());
    for (uint32_t clip : needs.clips) {
      SCOPED_TRACE(clip);
      ASSERT_LT(clip, m->clips.size());
      const AnimationClip& c = m->clips[clip];
      EXPECT_GT(c.length, 0u);
      EXPECT_EQ(c.length, c.end - c.start);
      EXPECT_LE(c.end, a.duration);
      // The clip is one authored motion: every channel has a key at its
      // first and its last tick.
      for (const auto& [name, channel] : a.channels) {
        EXPECT_TRUE(HasKeyAt(channel.rotationKeys, c.start)) << name;
        EXPECT_TRUE(HasKeyAt(channel.rotationKeys, c.end)) << name;
      }
    }
  }
}

TEST_F(ShippedModels, TheCharactersStandIdleAndFallTheWayTheirDeathClipsSay) {
  for (const char* file : {kPlayerModelFile, kGuardModelFile, kWorkerModelFile, kBossModelFile}) {
    SCOPED_TRACE(file);
    AnimatedModel* m = Character(file);
    ASSERT_NE(m, nullptr);
    const std::vector<Vector3f> idle = Posed(*m, 2, 0.5f);
    EXPECT_GT(Top(idle), 0.6f);
    // Clip 9 falls backwards (to -z, the model faces +z), clip 18 forwards,
    // away from the wall behind; both end lying on the floor.
    const std::vector<Vector3f> back = Posed(*m, 9, 0.99f);
    const std::vector<Vector3f> forward = Posed(*m, 18, 0.99f);
    EXPECT_LT(Top(back), 0.0f);
    EXPECT_LT(Top(forward), 0.0f);
    EXPECT_LT(MeanZ(back), MeanZ(idle) - 0.2f);
    EXPECT_GT(MeanZ(forward), MeanZ(idle) + 0.2f);
  }
}

TEST_F(ShippedModels, TheCharactersAreToldApartByTheirColours) {
  std::set<std::string> textures;
  size_t materials = 0;
  for (const char* file : {kPlayerModelFile, kGuardModelFile, kWorkerModelFile, kBossModelFile}) {
    AnimatedModel* m = Character(file);
    ASSERT_NE(m, nullptr) << file;
    for (const Material& material : m->materials) textures.insert(material.DiffuseTexture.path);
    materials += m->materials.size();
  }
  EXPECT_EQ(textures.size(), materials);  // no character shares a texture
}

TEST_F(ShippedModels, TheConverterPanelsDefaultSourceConverts) {
  std::filesystem::current_path(previous);
  const std::filesystem::path folder = FreshTestFolder();
  std::filesystem::create_directories(folder / "Assets/Models");
  std::filesystem::create_directories(folder / "Assets/Textures");
  std::filesystem::copy_file(kShippedAssets + "Models/" + kLongHouseSource, folder / "Assets/Models" / kLongHouseSource);
  std::filesystem::current_path(folder);
  ModelConverter converter;  // its default source and folder
  std::string message;
  bool success = false;
  converter.ImportStatic(message, success);
  EXPECT_TRUE(success) << message;
  EXPECT_TRUE(converter.WriteStatic(true, false, message)) << message;
  ModelLoader houses;
  const Model* house = houses.Load(std::string(kLongHouseSource) + "mvn");
  ASSERT_NE(house, nullptr) << houses.lastError;
  EXPECT_GE(house->submeshes.size(), 3u);  // walls, roof, door and windows
  EXPECT_GT(house->boundsMax.x - house->boundsMin.x, 2.0f * (house->boundsMax.y - house->boundsMin.y));
  houses.Release();
  EXPECT_EQ(Log(), "");
}
