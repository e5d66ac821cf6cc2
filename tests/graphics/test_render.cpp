// Pictures, read back from the window after each of several frames (the
// first frame draws without face culling, the later ones with it): a lit
// cube on a floor, instanced cubes, the no-shadow program, the built-in
// material and the components' own materials.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "Engine/Graphics/ShaderPrograms.h"
#include "tests/support/GraphicsFixture.h"
#include "tools/AssetTools/DdsEncoder.h"
#include "tools/AssetTools/PrimitiveModels.h"

namespace graphics_test {
namespace {

constexpr int kFrames = 3;

class RenderTest : public SceneTest {
 protected:
  // The window pixel at which a world point appears (after a frame).
  std::pair<int, int> ScreenOf(const Vector3f& p) {
    c_Camera& camera = graphics().ActiveCamera();
    const Matrix4x4 vp = camera.projection * camera.view;
    const float x = vp(0, 0) * p.x + vp(0, 1) * p.y + vp(0, 2) * p.z + vp(0, 3);
    const float y = vp(1, 0) * p.x + vp(1, 1) * p.y + vp(1, 2) * p.z + vp(1, 3);
    const float w = vp(3, 0) * p.x + vp(3, 1) * p.y + vp(3, 2) * p.z + vp(3, 3);
    return {static_cast<int>((x / w + 1.0f) * 0.5f * static_cast<float>(windowSize)),
            static_cast<int>((y / w + 1.0f) * 0.5f * static_cast<float>(windowSize))};
  }
  Rgb PixelOf(const Vector3f& p) {
    const auto [x, y] = ScreenOf(p);
    return WindowPixel(x, y);
  }
  // Draw calls of the last frame by program: (number of calls, instances).
  std::map<int, std::pair<int, uint32_t>> DrawsByProgram() {
    std::map<int, std::pair<int, uint32_t>> out;
    for (const DrawCall& draw : graphics().lastFrame.draws) {
      out[draw.program].first += 1;
      out[draw.program].second += draw.instances;
    }
    return out;
  }
  // Saves the picture when the test has failed, to look at.
  void SaveIfFailed(int frame) {
    if (HasFailure()) {
      SaveWindow(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(frame) + ".ppm");
    }
  }
  // The floor, well in front of everything.
  Rgb FloorPixel() { return PixelOf(Vector3f{0, 0, 4.5f}); }
};

bool Neutral(const Rgb& c, int tolerance) {
  return std::abs(c[0] - c[1]) <= tolerance && std::abs(c[1] - c[2]) <= tolerance;
}

}  // namespace

TEST_F(RenderTest, LitCubeOnAFloor) {
  // Turned 45 degrees: its left front face looks towards the light (which
  // travels down and towards +x), its right front face away from it.
  AddObject(Vector3f{0, 1, 0}, Vector3f{1, 1, 1}, Vector3f{0, 45, 0});
  StartScene();
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Rgb towards = PixelOf(Vector3f{-0.7f, 1.0f, 0.72f});
    const Rgb away = PixelOf(Vector3f{0.7f, 1.0f, 0.72f});
    const Rgb floor = FloorPixel();
    const Rgb sky = WindowPixel(windowSize / 2, windowSize - 2);
    EXPECT_GT(Brightness(towards), Brightness(away) + 40) << towards[0] << " " << away[0];
    EXPECT_GT(Brightness(away), 0);  // ambient light only, not black
    EXPECT_GT(Brightness(floor), 3 * 120);
    EXPECT_TRUE(Neutral(floor, 8));
    EXPECT_EQ(sky, (Rgb{0, 0, 0}));
    SaveIfFailed(frame);
  }
}

namespace {
// 16 small cubes on the floor, 4 x 4, all on the floor's model.
std::vector<Vector3f> GridPositions() {
  std::vector<Vector3f> out;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      out.push_back(Vector3f{-2.4f + 1.6f * static_cast<float>(column), 0.3f, -3.0f + 2.0f * static_cast<float>(row)});
    }
  }
  return out;
}
}  // namespace

TEST_F(RenderTest, CubesOnOneModelAreOneInstancedCallPerSubmesh) {
  const std::vector<Vector3f> grid = GridPositions();
  for (const Vector3f& p : grid) AddObject(p, Vector3f{0.3f, 0.3f, 0.3f});
  StartScene();
  graphics().recordDraws = true;
  const size_t submeshes = graphics().FindModel("cube.fbxmvn")->submeshes.size();
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    auto draws = DrawsByProgram();
    // Floor and cubes: one call per submesh with all 17 instances.
    EXPECT_EQ(draws[kProgramLitInstanced].first, static_cast<int>(submeshes));
    EXPECT_EQ(draws[kProgramLitInstanced].second, 17u * submeshes);
    EXPECT_EQ(draws.count(kProgramNoShadow), 0u);
    // Every cube is drawn: its front face (lit from above only at a
    // grazing angle) is darker than the floor.
    const int floor = Brightness(FloorPixel());
    for (const Vector3f& p : grid) {
      EXPECT_LT(Brightness(PixelOf(Vector3f{p.x, 0.45f, p.z + 0.3f})), floor - 60) << p.x << " " << p.z;
    }
    SaveIfFailed(frame);
  }
}

TEST_F(RenderTest, NoShadowsAndHaveShadowFalseGoToProgramNine) {
  const std::vector<Vector3f> grid = GridPositions();
  for (const Vector3f& p : grid) AddObject(p, Vector3f{0.3f, 0.3f, 0.3f});
  c_Graphics* lone = GraphicsOf(AddObject(Vector3f{0, 1.5f, 0}, Vector3f{0.3f, 0.3f, 0.3f}));
  StartScene();
  graphics().recordDraws = true;
  const size_t submeshes = graphics().FindModel("cube.fbxmvn")->submeshes.size();
  lone->haveShadow = false;
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    // haveShadow false: that one alone, one by one with program 9.
    Frame();
    auto draws = DrawsByProgram();
    EXPECT_EQ(draws[kProgramLitInstanced].second, 17u * submeshes);
    EXPECT_EQ(draws[kProgramNoShadow].first, static_cast<int>(submeshes));
    EXPECT_EQ(draws[kProgramNoShadow].second, 0u);
    EXPECT_LT(Brightness(PixelOf(Vector3f{0, 1.5f, 0.3f})), Brightness(FloorPixel()) - 60);
    EXPECT_GT(Brightness(PixelOf(Vector3f{0, 1.5f, 0.3f})), 0);
    SaveIfFailed(frame);

    // noShadows (the boss's charge): everything one by one with program 9,
    // nothing instanced, and the picture stays.
    graphics().noShadows = true;
    Frame();
    draws = DrawsByProgram();
    EXPECT_EQ(draws.count(kProgramLitInstanced), 0u);
    EXPECT_EQ(draws[kProgramNoShadow].first, static_cast<int>(18 * submeshes));
    const int floor = Brightness(FloorPixel());
    EXPECT_GT(floor, 3 * 120);
    for (const Vector3f& p : grid) {
      EXPECT_LT(Brightness(PixelOf(Vector3f{p.x, 0.45f, p.z + 0.3f})), floor - 60) << p.x << " " << p.z;
    }
    SaveIfFailed(frame + 10);
    graphics().noShadows = false;
  }
}

TEST_F(RenderTest, MaterialIndexPastTheListDrawsTheBuiltInMaterial) {
  Model bad = BuildCubeModel();
  for (Submesh& submesh : bad.submeshes) submesh.materialIndex = 7;
  bad.materials.clear();
  bad.Upload();
  graphics().modelLoader.models["badmaterial.fbxmvn"] = new Model(std::move(bad));
  AddObject(Vector3f{-1.5f, 0.5f, 0}, Vector3f{0.5f, 0.5f, 0.5f});
  AddObject(Vector3f{1.5f, 0.5f, 0}, Vector3f{0.5f, 0.5f, 0.5f}, {}, "badmaterial.fbxmvn");
  StartScene();
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    // Top faces, lit alike: white diffuse is brighter than the default grey.
    const Rgb good = PixelOf(Vector3f{-1.5f, 1.0f, 0});
    const Rgb fallback = PixelOf(Vector3f{1.5f, 1.0f, 0});
    EXPECT_GT(Brightness(fallback), Brightness(good) + 30);
    EXPECT_TRUE(Neutral(fallback, 8));
    SaveIfFailed(frame);
  }
}

TEST_F(RenderTest, ComponentMaterialsAreLoadedAndDrawn) {
  // A red texture in a folder of Assets/ of its own, named with its folder
  // (the working folder is the source folder; the folder is not committed).
  const std::filesystem::path red = "Assets/Textures/scratch/ComponentMaterials/red_diff.dds";
  std::filesystem::create_directories(red.parent_path());
  // The same texture by an absolute path outside Assets/: never opened.
  const std::filesystem::path outside = binaryFolder / "scratch" / "ComponentMaterials" / "red_diff.dds";
  std::filesystem::create_directories(outside.parent_path());
  DdsImageDescription spec;
  spec.color = Rgba8{220, 30, 30, 255};
  {
    std::ofstream out(red, std::ios::binary);
    out << EncodeSolidDds(spec);
    std::ofstream copy(outside, std::ios::binary);
    copy << EncodeSolidDds(spec);
  }
  // Own materials are used by the single draws (here: no shadow).
  c_Graphics* painted = GraphicsOf(AddObject(Vector3f{-1.5f, 0.5f, 0}, Vector3f{0.5f, 0.5f, 0.5f}));
  painted->useDefaultMaterial = false;
  painted->haveShadow = false;
  painted->materials[0].DiffuseTexture.path = red.string();
  c_Graphics* plain = GraphicsOf(AddObject(Vector3f{1.5f, 0.5f, 0}, Vector3f{0.5f, 0.5f, 0.5f}));
  plain->haveShadow = false;
  StartScene();
  std::filesystem::remove_all("Assets/Textures/scratch");
  c_Graphics loose;
  loose.materials[0].DiffuseTexture.path = outside.string();
  loose.LoadModel(graphics().textureCache, graphics().modelLoader);
  EXPECT_EQ(loose.materials[0].DiffuseTexture.id, 0u);
  EXPECT_EQ(graphics().textureCache.textures.count(outside.string()), 0u);

  // Bare names are looked for in Assets/Textures/; stored paths stay.
  const Material& own = plain->materials[0];
  EXPECT_EQ(own.DiffuseTexture.path, "Default_diff.dds");
  EXPECT_EQ(own.DiffuseTexture.id, graphics().textureCache.textures.at("Assets/Textures/Default_diff.dds").id);
  EXPECT_NE(own.NormalTexture.id, 0u);
  EXPECT_NE(own.SpecularTexture.id, 0u);
  EXPECT_EQ(painted->materials[0].DiffuseTexture.path, red.string());
  EXPECT_NE(painted->materials[0].DiffuseTexture.id, 0u);

  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    const Rgb redTop = PixelOf(Vector3f{-1.5f, 1.0f, 0});
    const Rgb greyTop = PixelOf(Vector3f{1.5f, 1.0f, 0});
    EXPECT_GT(redTop[0], redTop[1] + 80);
    EXPECT_GT(redTop[0], redTop[2] + 80);
    EXPECT_TRUE(Neutral(greyTop, 8));
    SaveIfFailed(frame);
  }
}

TEST_F(RenderTest, TransparentObjectsAreDrawnBlendedAfterTheScene) {
  // Floating above the floor's far edge, so that the black sky is behind it.
  c_Graphics* glass = GraphicsOf(AddObject(Vector3f{0, 2.2f, 0}, Vector3f{0.3f, 0.3f, 0.3f}));
  glass->transparency = 0.5f;
  StartScene();
  graphics().recordDraws = true;
  const size_t submeshes = graphics().FindModel("cube.fbxmvn")->submeshes.size();
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    ASSERT_EQ(graphics().transparentList, (std::vector<c_Graphics*>{glass}));
    auto draws = DrawsByProgram();
    // The floor alone is instanced; the glass and the light cube use program 0.
    EXPECT_EQ(draws[kProgramLitInstanced].second, 1u * submeshes);
    EXPECT_EQ(draws[kProgramLit].first, static_cast<int>(2 * submeshes));
    // Its top face is lit as the floor is; over black it shows at half.
    const int top = Brightness(PixelOf(Vector3f{0, 2.5f, 0}));
    const int floor = Brightness(FloorPixel());
    EXPECT_GT(top, floor * 3 / 10);
    EXPECT_LT(top, floor * 7 / 10);
    SaveIfFailed(frame);
  }
}

}  // namespace graphics_test
