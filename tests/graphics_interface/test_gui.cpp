// Screen sprites, billboards and the loading screen, read back from the
// window.
#include <epoxy/gl.h>

#include <cmath>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/graphics_interface/InterfaceFixture.h"

namespace interface_test {
namespace {

bool Lit(const Rgb& c) { return graphics_test::Brightness(c) > 150; }

// Whether the pixel's centre lies inside the quad that `m` maps the unit
// quad to (m maps straight to normalised device units).
bool InsideQuad(const Matrix4x4& m, int px, int py, int size) {
  const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
  const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
  // Back into the quad's own corners.
  Matrix4x4 inverse;
  Matrix4x4::Inverse(m, inverse);
  const float u = inverse(0, 0) * x + inverse(0, 1) * y + inverse(0, 3);
  const float v = inverse(1, 0) * x + inverse(1, 1) * y + inverse(1, 3);
  return std::fabs(u) < 1.0f && std::fabs(v) < 1.0f;
}

class GuiTest : public InterfaceTest {};

TEST_F(GuiTest, ScreenSpriteLightsExactlyItsTransformedQuad) {
  struct Case {
    const char* name;
    Vector3f position, scale, rotation;
  };
  // Edges between pixel centres, so that no centre lies on one.
  const Case cases[] = {
      {"placed and scaled", {0.25f, -0.25f, 0}, {0.25f, 0.5f, 1}, {}},
      {"mirrored", {-0.3f, 0.2f, 0}, {-0.4f, 0.3f, 1}, {}},
      {"turned", {0.0f, 0.0f, 0}, {0.5f, 0.25f, 1}, {0, 0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c_UI* ui = AddElement(c.position, c.scale, c.rotation);
    StartScene();
    // Two frames: from the first one on, culling is on for what follows.
    Frame();
    Frame();
    Matrix4x4 r;
    Matrix4x4 copy;
    MakeAxisRotation(r, copy, c.rotation.z, 'z');
    const Matrix4x4 m = Matrix4x4::Translation(c.position.x, c.position.y, 0) * r *
                        Matrix4x4::Scale(c.scale.x, c.scale.y, 1);
    const std::vector<Rgb> pixels = ReadWindow();
    int wrong = 0;
    int lit = 0;
    for (int y = 0; y < windowSize; ++y) {
      for (int x = 0; x < windowSize; ++x) {
        const bool isLit = Lit(pixels[static_cast<size_t>(y * windowSize + x)]);
        lit += isLit ? 1 : 0;
        // Pixels whose centre is within a hair of an edge may go either way.
        if (isLit != InsideQuad(m, x, y, windowSize)) ++wrong;
      }
    }
    EXPECT_GT(lit, 50);
    EXPECT_LE(wrong, c.rotation.z == 0 ? 0 : windowSize / 4) << "of " << lit << " lit";
    // The culling the scene left on is on again after the pass.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    ui->display = false;
  }
}

TEST_F(GuiTest, CellIndexPastTheSheetWrapsToTheFirstCell) {
  c_UI* ui = AddElement({0, 0, 0}, {0.5f, 0.5f, 1});
  struct Case {
    uint32_t rows, columns, index, after;
  };
  const Case cases[] = {{1, 1, 1, 0}, {2, 3, 6, 0}, {2, 3, 5, 5}, {1, 1, 4000000000u, 0}};
  for (const Case& c : cases) {
    ui->numOfRow = c.rows;
    ui->numOfCol = c.columns;
    ui->currIndex = c.index;
    StartScene();
    RebuildSpriteSheetBuffers(ui);
    Frame();
    EXPECT_EQ(ui->currIndex, c.after) << c.rows << " x " << c.columns << " at " << c.index;
    EXPECT_TRUE(Lit(WindowPixel(windowSize / 2, windowSize / 2)));
    // It stays there.
    Frame();
    EXPECT_EQ(ui->currIndex, c.after);
  }
}

TEST_F(GuiTest, SheetWithoutCellsDrawsNothing) {
  for (int place = 0; place < 3; ++place) {
    SCOPED_TRACE(place == 0 ? "screen sprite" : place == 1 ? "billboard" : "loading screen");
    c_UI* ui = AddElement({0, 0, 0}, {0.5f, 0.5f, 1});
    ui->numOfRow = 0;
    ui->numOfCol = 4;
    ui->currIndex = 3;
    RebuildSpriteSheetBuffers(ui);
    ui->ignoreDepth = place != 1;
    ui->drawScale = {1, 1, 1};
    if (place == 1) {
      AddCamera({0, 0, 5}, -90, 0, true);
    }
    StartScene();
    if (place == 2) {
      graphics().DrawLoadingScreenElements({ui});
    } else {
      Frame();
    }
    EXPECT_FALSE(Lit(WindowPixel(windowSize / 2, windowSize / 2)));
    EXPECT_EQ(ui->currIndex, 0u);
    ui->display = false;
  }
}

TEST_F(GuiTest, OnlyVisibleElementsWithTheirKindAreDrawnAsSprites) {
  // Left: a screen sprite; right: a billboard placed at the same screen
  // spot would only appear with a camera in front of it.
  c_UI* screen = AddElement({-0.5f, 0, 0}, {0.2f, 0.2f, 1});
  c_UI* hidden = AddElement({0.5f, 0, 0}, {0.2f, 0.2f, 1});
  hidden->display = false;
  StartScene();
  Frame();
  EXPECT_TRUE(Lit(WindowPixel(windowSize / 4, windowSize / 2)));
  EXPECT_FALSE(Lit(WindowPixel(3 * windowSize / 4, windowSize / 2)));
  // Not ignoring depth, the same element is a billboard: with the built-in
  // camera looking down -z from the origin and the element at z = 0 it is
  // behind the near plane and not on screen.
  screen->ignoreDepth = false;
  screen->drawScale = {0.2f, 0.2f, 1};
  Frame();
  EXPECT_FALSE(Lit(WindowPixel(windowSize / 4, windowSize / 2)));
}

class BillboardTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    camera = AddCamera({0, 0, 6}, -90, 0, true);
  }
  // The window pixel a world point projects to.
  std::array<int, 2> Project(const Vector3f& p) {
    const Matrix4x4 vp = s_Graphics::ViewProjection(*camera);
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    return {static_cast<int>((x * 0.5f + 0.5f) * static_cast<float>(windowSize)),
            static_cast<int>((y * 0.5f + 0.5f) * static_cast<float>(windowSize))};
  }
  c_Camera* camera = nullptr;
};

bool Red(const Rgb& c) { return c[0] > 120 && c[1] < 40 && c[2] < 40; }

TEST_F(BillboardTest, CoversItsProjectedPointAndHidesBehindANearerCube) {
  const Vector3f point{1.0f, 0.5f, 0.0f};
  c_UI* ui = AddElement(point);
  ui->ignoreDepth = false;
  ui->drawScale = {0.4f, 0.4f, 1};
  ui->tintColor = {1, 0, 0};
  StartScene();
  Frame();
  const auto at = Project(point);
  EXPECT_TRUE(Red(WindowPixel(at[0], at[1])));
  // Not a screen sprite: the centre of the window (where a screen sprite at
  // this position would be, roughly) stays dark.
  EXPECT_FALSE(Red(WindowPixel(windowSize / 2 + 2, windowSize / 2 + 2)));

  // A cube between the camera and the billboard.
  AddObject({1.0f * 4.0f / 6.0f, 0.5f * 4.0f / 6.0f, 2.0f}, {0.3f, 0.3f, 0.3f});
  StartScene();
  Frame();
  EXPECT_FALSE(Red(WindowPixel(at[0], at[1])));
}

TEST_F(GuiTest, LoadingScreenDrawsVisibleElementsWithATransform) {
  c_UI* shown = AddElement({-0.5f, 0, 0}, {0.2f, 0.2f, 1});
  c_UI* hidden = AddElement({0.5f, 0, 0}, {0.2f, 0.2f, 1});
  hidden->display = false;
  // An element whose entity has no transform is passed over.
  Entity* bare = factory().CreateEntity();
  auto* orphan = static_cast<c_UI*>(factory().AddComponent(bare, component_type::UI, true));
  orphan->display = true;
  orphan->spriteSheetTextureName = kGreyTexture;
  // The loading screen's mirrored icon is drawn too.
  shown->numOfRow = 1;
  s_Graphics::TransformOfElement(*shown)->mScale.x = -0.2f;
  graphics().DrawLoadingScreenElements({shown, hidden, orphan, nullptr});
  EXPECT_TRUE(Lit(WindowPixel(windowSize / 4, windowSize / 2)));
  EXPECT_FALSE(Lit(WindowPixel(3 * windowSize / 4, windowSize / 2)));
  // The background is the loading screen's grey.
  const Rgb background = WindowPixel(windowSize / 2, windowSize - 2);
  EXPECT_NEAR(background[0], 26, 2);
  // Presenting works through the level loader's hook.
  ASSERT_TRUE(static_cast<bool>(Serializer::Hooks().drawLoadingScreen));
  Serializer::Hooks().drawLoadingScreen({shown});
}

}  // namespace
}  // namespace interface_test

namespace interface_test {
namespace {

TEST_F(GuiTest, LevelLoaderDrawsTheLoadingScreen) {
  // The shipped default level has seven entities: the seventh read draws
  // the loading screen, whose icons build their sheet on the way.
  ASSERT_EQ(graphics().spriteSheets.count(kGreyTexture), 0u);
  Serializer::LoadScene("DefaultLevel.txt", true);
  auto sheet = graphics().spriteSheets.find(kGreyTexture);
  ASSERT_NE(sheet, graphics().spriteSheets.end());
  EXPECT_EQ(sheet->second.cellBuffers.size(), 1u);
  EXPECT_TRUE(glIsBuffer(sheet->second.cellBuffers[0]));
  // The frame after it draws as usual.
  StartScene();
  Frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace interface_test
