// Where the frame goes: the window when running as the game or maximised in
// play, else render target 0 at the size the shadow pass left.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

struct Route {
  const char* name;
  bool application;
  bool maximizeOnPlay;
  bool playing;
  bool toWindow;
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

class RoutingTest : public SceneTest, public ::testing::WithParamInterface<Route> {};

// A colour no frame draws, to tell an untouched framebuffer.
void FillWith(GLuint framebuffer, int size) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size, size);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

TEST_P(RoutingTest, SceneGoesToItsTarget) {
  const Route& route = GetParam();
  // A cube in front of the camera, so both targets show the scene where it
  // was drawn.
  AddObject(Vector3f{0, 0.5f, 0}, Vector3f{0.5f, 0.5f, 0.5f});
  StartScene();
  engine.mIsApplication = route.application;
  engine.mMaximizeOnPlay = route.maximizeOnPlay;
  engine.isPlaying = route.playing;
  for (int frame = 0; frame < 2; ++frame) {
    FillWith(0, windowSize);
    FillWith(graphics().targetFramebuffers[0], s_Graphics::kTargetSize);
    while (glGetError() != GL_NO_ERROR) {
    }
    Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Rgb sentinel{0, 255, 0};
    if (route.toWindow) {
      EXPECT_EQ(graphics().lastFrame.sceneFramebuffer, 0);
      // The shadow pass left 2048 x 2048; the window's size is restored.
      EXPECT_EQ(graphics().lastFrame.sceneViewport, (std::array<int32_t, 4>{0, 0, windowSize, windowSize}));
      EXPECT_NE(WindowPixel(windowSize / 2, windowSize / 2), sentinel);
      EXPECT_GT(Brightness(WindowPixel(windowSize / 2, windowSize / 2)), 60);
      EXPECT_EQ(TargetPixel(1024, 1024), sentinel);
    } else {
      EXPECT_EQ(graphics().lastFrame.sceneFramebuffer, static_cast<int32_t>(graphics().targetFramebuffers[0]));
      EXPECT_EQ(graphics().lastFrame.sceneViewport, (std::array<int32_t, 4>{0, 0, 2048, 2048}));
      EXPECT_GT(Brightness(TargetPixel(1024, 1024)), 60);
      EXPECT_EQ(WindowPixel(windowSize / 2, windowSize / 2), sentinel);
    }
    // The frame ends with the window's framebuffer bound.
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoutingTest,
                         ::testing::Values(Route{"Application", true, false, false, true},
                                           Route{"ApplicationPlaying", true, false, true, true},
                                           Route{"Editor", false, false, false, false},
                                           Route{"EditorPlaying", false, false, true, false},
                                           Route{"MaximiseNotPlaying", false, true, false, false},
                                           Route{"MaximiseOnPlay", false, true, true, true}),
                         [](const ::testing::TestParamInfo<Route>& info) { return info.param.name; });

}  // namespace graphics_test
