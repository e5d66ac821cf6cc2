// Debug wire shapes and the navigation-mesh line list, drawn at the end of
// the scene pass.
#include <epoxy/gl.h>

#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"
#include "tests/graphics_interface/InterfaceFixture.h"

namespace interface_test {
namespace {

// White needs green and blue above 240 and red needs them below 20, so a pixel counts for one of
// the two at most. The margins leave room for small rounding in the read-back.
bool White(const Rgb& c) { return c[0] > 240 && c[1] > 240 && c[2] > 240; }
bool Red(const Rgb& c) { return c[0] > 240 && c[1] < 20 && c[2] < 20; }

class DebugShapeTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // The built-in camera at the origin looks down -z.
    StartScene();
    // WireDraws() counts from lastFrame.draws, so recording has to be on before a test's first
    // Frame().
    graphics().recordDraws = true;
  }
  // The scale applies before the translation, so the shape shrinks about its own centre and that
  // centre lands exactly at (x, 0, -8), in front of the camera.
  static Matrix4x4 At(float x) { return Matrix4x4::Translation(x, 0, -8) * Matrix4x4::Scale(0.8f, 0.8f, 0.8f); }
  size_t WireDraws() {
    size_t n = 0;
    // Counting by program keeps other draws of the same frame out of the number.
    for (const DrawCall& d : graphics().lastFrame.draws) n += d.program == kProgramWireMesh ? 1 : 0;
    return n;
  }
};

TEST_F(DebugShapeTest, CubesInTheirColoursForOneFrame) {
  graphics().debugQueue.AddDebugCube(0, At(-1.5f));
  graphics().debugQueue.AddDebugCube(2, At(1.5f));
  Frame();
  const std::vector<Rgb> pixels = ReadWindow();
  const Box white = Find(pixels, White);
  const Box red = Find(pixels, Red);
  ASSERT_FALSE(white.Empty());
  ASSERT_FALSE(red.Empty());
  // The cubes were queued at x = -1.5 and 1.5, so each must stay in its own half. This ties colour
  // 0 to white and colour 2 to red, where a mere search for both colours would miss a swap.
  EXPECT_LT(white.maxX, windowSize / 2);
  EXPECT_GT(red.minX, windowSize / 2);
  // Wire frames: the middle of each face stays dark.
  EXPECT_FALSE(White(WindowPixel((white.minX + white.maxX) / 2, (white.minY + white.maxY) / 2 + 3)));
  EXPECT_EQ(WireDraws(), 2u);
  // Drawing consumes the queue: count is back at zero without any call from the test.
  EXPECT_EQ(graphics().debugQueue.count, 0);

  // Not queued again: nothing.
  Frame();
  const std::vector<Rgb> next = ReadWindow();
  EXPECT_TRUE(Find(next, White).Empty());
  EXPECT_TRUE(Find(next, Red).Empty());
  EXPECT_EQ(WireDraws(), 0u);
}

TEST_F(DebugShapeTest, SpheresAndCapsulesAreRedAndOtherColoursWhite) {
  struct Case {
    const char* name;
    std::function<void(DebugShapeQueue&)> queue;
    bool white, red;
  };
  // Spheres and capsules take no colour argument. The cubes with 9 and -1 try an index on either
  // side of the colours used above.
  const Case cases[] = {
      {"sphere", [](DebugShapeQueue& q) { q.AddDebugSphere(At(0)); }, false, true},
      {"capsule", [](DebugShapeQueue& q) { q.AddDebugCapsule(At(0)); }, false, true},
      {"colour 9", [](DebugShapeQueue& q) { q.AddDebugCube(9, At(0)); }, true, false},
      {"colour -1", [](DebugShapeQueue& q) { q.AddDebugCube(-1, At(0)); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is cleared between cases, so each relies on the previous Frame() having emptied the
    // queue. A leftover red capsule would break the "colour 9" case.
    c.queue(graphics().debugQueue);
    Frame();
    const std::vector<Rgb> pixels = ReadWindow();
    EXPECT_EQ(!Find(pixels, White).Empty(), c.white);
    EXPECT_EQ(!Find(pixels, Red).Empty(), c.red);
  }
}

TEST_F(DebugShapeTest, QueueStorageIsReusedAcrossFrames) {
  DebugShapeQueue& queue = graphics().debugQueue;
  for (int i = 0; i < 5; ++i) queue.AddDebugCube(0, At(static_cast<float>(i) - 2.0f));
  Frame();
  EXPECT_EQ(WireDraws(), 5u);
  queue.AddDebugCube(2, At(-1));
  queue.AddDebugSphere(At(1));
  // The two new shapes overwrite slots 0 and 1, while slots 2 to 4 still hold cubes from the first
  // frame. Code that walks the queue must therefore stop at count and not at entries.size(): here
  // 2 draws, not 5.
  EXPECT_EQ(queue.entries.size(), 5u);
  EXPECT_EQ(queue.entries[1].shapeKey, DebugShapeQueue::kSphere);
  Frame();
  EXPECT_EQ(WireDraws(), 2u);
  EXPECT_EQ(queue.entries.size(), 5u);
}

TEST_F(DebugShapeTest, PassLeavesPolygonsFilledAndCullingOn) {
  // Culling is switched off first, so that finding it on afterwards shows the frame enabled it and
  // did not just inherit it.
  glDisable(GL_CULL_FACE);
  graphics().debugQueue.AddDebugCube(0, At(0));
  Frame();
  // The polygon mode query can return a front and a back value, so it needs room for two.
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_FILL);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(DebugShapeTest, ShapeWithoutAPrimitiveModelOpensNoFile) {
  graphics().debugQueue.primitiveModels.erase(DebugShapeQueue::kCube);
  graphics().debugQueue.AddDebugCube(0, At(0));
  Frame();
  EXPECT_EQ(WireDraws(), 0u);
  // A lookup that fell back to an empty model name would leave an entry under "". The queued cube
  // is still consumed, although nothing was drawn for it.
  EXPECT_EQ(graphics().modelLoader.models.count(""), 0u);
  EXPECT_EQ(graphics().debugQueue.count, 0);
}

TEST_F(DebugShapeTest, LineListDrawsOnlyWhenNotEmptyAndKeepsItsBuffer) {
  Frame();
  // The buffer is created on first use: a frame without lines leaves the name at 0.
  EXPECT_EQ(graphics().debugLineVbo, 0u);
  graphics().debugLines.push_back({Vector3f{-1, 0, -5}, Vector3f{1, 0, -5}});
  Frame();
  const uint32_t vbo = graphics().debugLineVbo;
  ASSERT_NE(vbo, 0u);
  size_t lines = 0;
  // The lit program is not exclusive to lines, so the index count of 2 picks out the draw of a
  // single segment.
  for (const DrawCall& d : graphics().lastFrame.draws) lines += d.program == kProgramLit && d.indexCount == 2 ? 1 : 0;
  EXPECT_EQ(lines, 1u);
  graphics().debugLines.push_back({Vector3f{0, -1, -5}, Vector3f{0, 1, -5}});
  Frame();
  EXPECT_EQ(graphics().debugLineVbo, vbo);
  GLint bytes = 0;
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Two lines of two end points, each three 4-byte floats: 2 * 2 * 12 = 48. The first line is
  // counted again, so the list survives a frame, unlike the shape queue, and the same buffer grows
  // to hold it.
  EXPECT_EQ(bytes, 48);
}

}  // namespace
}  // namespace interface_test
