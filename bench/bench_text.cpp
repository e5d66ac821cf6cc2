// The text pass on a long message (about 1,000 characters, one draw per
// glyph), and beside it the per-glyph uploads of the text buffer alone
// (the same 96-byte glBufferSubData per glyph, without the draws): when the
// second is close to the first, the uploads dominate and one upload per
// message would be worth it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Platform/GlWindow.h"
#include "bench/GlBenchEngine.h"

namespace {

class TextScene : public GlBenchEngine {
 public:
  explicit TextScene(size_t length) {
    if (!started) return;
    Entity* e = engine.factory.CreateEntity();
    auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = Vector3f{-0.9f, 0.9f, 0};
    ui = static_cast<c_UI*>(engine.factory.AddComponent(e, component_type::UI, true));
    ui->fontName = "Assets/Fonts/AdobeGothicStd-Bold.otf";
    ui->fontColor = Vector3f{255, 255, 255};
    // Lines of 50 letters.
    const std::string letters = "The quick brown fox jumps over the lazy dog 01234";
    while (ui->message.size() < length) ui->message += letters + "\n";
    ui->message.resize(length);
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    if (g_s_Graphics->fonts.fonts.empty()) error = "the interface font did not load";
  }
  c_UI* ui = nullptr;
};

void BM_TextPassLongMessage(benchmark::State& state) {
  TextScene scene(static_cast<size_t>(state.range(0)));
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, GlBenchEngine::kWindowSize, GlBenchEngine::kWindowSize);
  g_s_Graphics->TextPass(kProgramFont);
  glFinish();
  for (auto _ : state) {
    g_s_Graphics->TextPass(kProgramFont);
    glFinish();
  }
  state.counters["glyphs"] = static_cast<double>(g_s_Graphics->lastTextDraws);
}
BENCHMARK(BM_TextPassLongMessage)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TextBufferUploadsOnly(benchmark::State& state) {
  TextScene scene(16);
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  const float vertices[24] = {};
  glBindBuffer(GL_ARRAY_BUFFER, g_s_Graphics->fonts.textVbo);
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices);
    glFinish();
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}
BENCHMARK(BM_TextBufferUploadsOnly)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
