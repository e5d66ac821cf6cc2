#pragma once
// The gameplay harness: an engine with its systems working in a fresh folder
// of its own that holds the shipped state-machine templates (or none, for
// tests that write their own), levels built in code, the scene start, and
// whole frames of the main loop (every system in id order, the end-of-frame
// destruction and scene change) with keys injected into the virtual-key
// table and a frame time of the test's choosing.
//
// Sound: the audio system mixes on the sound layer's loopback device, one
// 60 Hz frame of samples rendered after every frame; the build's placeholder
// sounds are copied in, and a fixture names further sounds (short constant
// signals) in mSounds. PlayingOn, StreamPlaying and Plays read what sounds
// from the audio system's own state.
//
// Interface: a RecordingUI stands in for the interface system (id 10) and
// records the calls gameplay makes.
//
// Renderer: with mRenderer set, a hidden window with an OpenGL context is
// made before the systems start (under Xvfb), the picture goes to the
// window, and every frame draws; WindowPixel reads it back.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "Platform/GlWindow.h"
#include "Platform/Sound/SoundLibrary.h"
#include "Platform/VirtualKeyState.h"
#include "tests/support/WavFixture.h"

namespace test {

// The interface system with the calls gameplay makes recorded, in order.
// ShowLevelCleared pauses the game, as the level-cleared screen does;
// IsInGameUIDisplayed answers from `displayed` (false for names not in it).
class RecordingUI : public s_UI {
 public:
  struct Call {
    std::string what;  // "LevelCleared" or "ShowInGameUI"
    std::string name;
    bool show = false;
    int clip = 0;
    bool operator==(const Call&) const = default;
  };

  void ShowLevelCleared() override {
    calls.push_back({"LevelCleared", "", false, 0});
    if (g_Engine) g_Engine->isPaused = true;
  }
  void ShowInGameUI(const std::string& name, bool show, int clip) override {
    calls.push_back({"ShowInGameUI", name, show, clip});
  }
  bool IsInGameUIDisplayed(const std::string& name) override {
    auto it = displayed.find(name);
    return it != displayed.end() && it->second;
  }

  // The clips of the ShowInGameUI calls for `name`, in order.
  std::vector<int> Clips(const std::string& name) const {
    std::vector<int> clips;
    for (const Call& c : calls) {
      if (c.what == "ShowInGameUI" && c.name == name) clips.push_back(c.clip);
    }
    return clips;
  }
  int LevelClearedCalls() const {
    int n = 0;
    for (const Call& c : calls) n += c.what == "LevelCleared";
    return n;
  }

  std::vector<Call> calls;
  std::map<std::string, bool> displayed;
};

// The harness's recording interface, with the elements built in code
// answering: showing an element sets its `display`; "displayed" reads it.
class ElementRecordingUI : public RecordingUI {
 public:
  void ShowInGameUI(const std::string& name, bool show, int clip) override {
    RecordingUI::ShowInGameUI(name, show, clip);
    if (c_UI* ui = Find(name)) ui->display = show;
  }
  bool IsInGameUIDisplayed(const std::string& name) override {
    const c_UI* ui = Find(name);
    return ui && ui->display;
  }
  c_UI* Find(const std::string& name) {
    for (c_UI* ui : uiManager.mDenseList) {
      if (ui && ui->mUIGroup == 3 && ui->mUIName == name) return ui;
    }
    return nullptr;
  }
  // The clips played on the element since the last Clear, in order.
  std::vector<int> ClipsOn(const std::string& name) const { return Clips(name); }
  // The prompt calls since the last Clear, in order.
  struct Prompt {
    std::string name;
    int clip = 0;
    bool operator==(const Prompt&) const = default;
  };
  std::vector<Prompt> Prompts() const {
    std::vector<Prompt> prompts;
    for (const Call& c : calls) {
      if (c.what == "ShowInGameUI") prompts.push_back({c.name, c.clip});
    }
    return prompts;
  }
  void Clear() { calls.clear(); }
};

class GameplayHarness : public ::testing::Test {
 protected:
  // Set in a derived fixture's constructor: start with an empty template
  // folder instead of the shipped one.
  bool mShippedTemplates = true;
  // Set in a derived fixture's constructor: frames draw into a hidden
  // window of mWindowSize pixels square.
  bool mRenderer = false;
  int mWindowSize = 128;
  // Further sounds written into the audio folder before the systems start
  // (a constant signal of half a second each).
  std::vector<std::string> mSounds;

  // One play seen by the frames: the file, and the entity whose c_Audio
  // played it (empty for a sound on its own channel).
  struct Play {
    std::string file;
    std::string entity;
    bool operator==(const Play&) const = default;
  };

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    mFolder = std::string(VELITH_BINARY_DIR) + "/tests/gameplay/tmp_" + name;
    std::filesystem::remove_all(mFolder);
    const std::string templates = mFolder + "/" + kTemplateFolder;
    std::filesystem::create_directories(templates);
    if (mShippedTemplates) {
      for (const auto& entry :
           std::filesystem::directory_iterator(std::string(VELITH_SOURCE_DIR) + "/" + kTemplateFolder)) {
        std::filesystem::copy_file(entry.path(), templates + entry.path().filename().string());
      }
    }
    // The placeholder sounds the build writes, which the states play.
    const std::string sounds = std::string(VELITH_SOURCE_DIR) + "/" + kAudioFolder;
    std::filesystem::create_directories(mFolder + "/" + kAudioFolder);
    if (std::filesystem::is_directory(sounds)) {
      for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        std::filesystem::copy_file(entry.path(), mFolder + "/" + kAudioFolder + entry.path().filename().string());
      }
    }
    for (const std::string& sound : mSounds) {
      wavfixture::WriteFile(mFolder + "/" + kAudioFolder + sound, wavfixture::ConstantWav(kMixRate / 2, {0.25f}));
    }
    // What the renderer reads: shaders, textures, models, fonts.
    if (mRenderer) {
      for (const char* folder : {"Assets/Shaders", "Assets/Textures", "Assets/Models", "Assets/Fonts"}) {
        const std::filesystem::path from = std::filesystem::path(VELITH_SOURCE_DIR) / folder;
        if (std::filesystem::is_directory(from)) {
          std::filesystem::copy(from, std::filesystem::path(mFolder) / folder,
                                std::filesystem::copy_options::recursive);
        }
      }
    }
    mPlays.clear();
    mSeenChannels.clear();
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    ReleaseAllKeys();

    g_Engine = &engine;
    // A test may start over (TearDown, SetUp) within itself.
    engine.isPaused = false;
    engine.mCurrentScene.clear();
    engine.mDisableThirdPersonCam = false;
    if (mRenderer) {
      ASSERT_TRUE(mWindow.Create("gameplay test", mWindowSize, mWindowSize, 0)) << mWindow.Error();
      WindowWidth = mWindowSize;
      WindowHeight = mWindowSize;
    }
    engine.mIsApplication = true;  // the picture goes straight to the window
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    InstallRecordingUI();
    g_s_Audio->mLoopbackRate = kMixRate;
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
    engine.ClearLog();  // what the start-up said of the folder's missing levels
  }

  void TearDown() override {
    ReleaseAllKeys();
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    mWindow.Destroy();
    WindowWidth = 1024;
    WindowHeight = 1024;
    g_Engine = nullptr;
    std::filesystem::current_path(mPreviousFolder);
  }

  static constexpr const char* kTemplateFolder = "Assets/Serialization/StateMachine/";
  static constexpr const char* kAudioFolder = "Assets/Audio/";
  static constexpr int kMixRate = 48000;

  FactoryBase& factory() { return engine.factory; }
  s_Logic& logic() { return *g_s_Logic; }
  RecordingUI& ui() { return *mUI; }
  const std::string& Log() const { return engine.mLogText; }

  // An entity with the name and tag (default: the name).
  Entity* AddEntity(const std::string& name, const std::string& tag = "") {
    Entity* entity = factory().CreateEntity();
    entity->mName = name;
    entity->mTag = tag.empty() ? name : tag;
    return entity;
  }
  // A component of the type added to the entity, filed at once.
  template <typename T>
  T* Add(Entity* entity) {
    return static_cast<T*>(factory().AddComponent(entity, T::kComponentType, true));
  }
  // An entity with a logic component of the LOGIC_TYPES value.
  c_Logic* AddLogic(const std::string& name, int32_t type, const std::string& tag = "") {
    c_Logic* c = Add<c_Logic>(AddEntity(name, tag));
    c->type = type;
    return c;
  }
  Entity* EntityOf(const ComponentBase* c) { return c ? factory().FindEntity(c->entityID) : nullptr; }

  // The scene start of the systems that take part in a logic frame.
  void StartScene() {
    g_s_Input->OnSceneStart();
    g_s_Logic->OnSceneStart();
  }
  // The scene start of every system, as after a level load.
  void StartWholeScene() {
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
  }

  // One frame of `dt` seconds with exactly the given keys held: input,
  // logic, scripts and physics, in system order.
  void Frame(std::initializer_list<int> held = {}, float dt = 1.0f / 60.0f) {
    HoldOnly(held);
    engine.timer.dt = dt;
    g_s_Input->Update();
    g_s_Logic->Update();
    if (g_s_Lua) g_s_Lua->Update();
    if (g_s_Physics) g_s_Physics->Update();
  }

  // One whole frame of the main loop with exactly the given keys held and a
  // frame time of `dt`: every system's Update in id order (graphics too),
  // the end-of-frame destruction and scene change, the swap; then one frame
  // of sound is mixed and the plays it started are noted.
  void WholeFrame(std::initializer_list<int> held = {}, float dt = 1.0f / 60.0f) {
    HoldOnly(held);
    engine.timer.dt = dt;
    long long clock = 0;
    const long long step = static_cast<long long>(static_cast<double>(dt) * 1e9);
    FrameHooks hooks;
    hooks.now = [&clock, step] { return (clock += step) - step; };
    if (mRenderer) hooks.swapBuffers = [] { glFinish(); };
    RunFrame(engine, hooks);
    MixOneFrame();
    NotePlays();
  }
  void WholeFrames(int n, std::initializer_list<int> held = {}) {
    for (int i = 0; i < n; ++i) WholeFrame(held);
  }

  static void ReleaseAllKeys() {
    for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
  }

  // ---- Sound, read from the audio system.

  // The file the component's channel plays now; "" when nothing sounds on
  // it (ended, stopped, paused, or never played).
  static std::string PlayingOn(const c_Audio* audio) {
    bool paused = true;
    if (!audio || snd::GetPaused(audio->mChannel, &paused) != snd::kOk || paused) return "";
    return audio->mFileName;
  }
  // The volume of the component's channel (-1 when it has none).
  static float ChannelVolume(const c_Audio* audio) {
    float volume = -1.0f;
    if (!audio || snd::GetVolume(audio->mChannel, &volume) != snd::kOk) return -1.0f;
    return volume;
  }
  // The stream (or one-shot) of the file sounds on the channel of its last
  // play.
  static bool StreamPlaying(const std::string& name) {
    SoundEntry* entry = g_s_Audio ? g_s_Audio->FindStream(name) : nullptr;
    return entry && entry->IsPlaying();
  }
  static bool OneShotPlaying(const std::string& name) {
    SoundEntry* entry = g_s_Audio ? g_s_Audio->FindOneShot(name) : nullptr;
    return entry && entry->IsPlaying();
  }
  // Every play the whole frames saw start, in order; and those of a file.
  const std::vector<Play>& Plays() const { return mPlays; }
  int PlaysOf(const std::string& file) const {
    int n = 0;
    for (const Play& p : mPlays) n += p.file == file;
    return n;
  }
  void ForgetPlays() { mPlays.clear(); }
  // Notes the plays started since the last look (WholeFrame does this; a
  // test that calls a state directly can too).
  void NotePlays() {
    if (!g_s_Audio) return;
    auto fresh = [this](const snd::Channel& channel, const void* owner) {
      bool paused = true;
      if (channel.IsNull() || snd::GetPaused(channel, &paused) != snd::kOk) return false;
      auto [it, added] = mSeenChannels.insert({ChannelKey(channel), owner});
      if (!added && it->second == owner) return false;
      it->second = owner;
      return true;
    };
    for (c_Audio* a : g_s_Audio->audioManager.mDenseList) {
      if (a && fresh(a->mChannel, a)) {
        Entity* e = EntityOf(a);
        mPlays.push_back({a->mFileName, e ? e->mName : std::string("?")});
      }
    }
    for (auto* map : {&g_s_Audio->mStreams, &g_s_Audio->mOneShots}) {
      for (auto& [file, entry] : *map) {
        if (entry && fresh(entry->channel, entry.get())) mPlays.push_back({file, ""});
      }
    }
  }

  // ---- Renderer.

  using Rgb = std::array<int, 3>;
  // A pixel of the window's back buffer, origin bottom left.
  static Rgb WindowPixel(int x, int y) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }

  // Writes a file into the working folder.
  void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  Engine engine;
  GlWindow mWindow;
  std::string mFolder;
  std::filesystem::path mPreviousFolder;

 private:
  static void HoldOnly(std::initializer_list<int> held) {
    ReleaseAllKeys();
    for (int code : held) g_VirtualKeyState.Set(code, VirtualKeyState::kDown);
  }

  // The created interface system gives way to the recording one.
  void InstallRecordingUI() {
    auto it = engine.systemManager.mSystems.find(10);
    if (it != engine.systemManager.mSystems.end()) {
      delete it->second;
      engine.systemManager.mSystems.erase(it);
    }
    mUI = new RecordingUI();
    g_s_UI = mUI;
    engine.systemManager.AddSystem(10, mUI);
  }

  void MixOneFrame() {
    if (!g_s_Audio || !g_s_Audio->mSystem) return;
    std::vector<float> samples(2 * kMixRate / 60);
    ASSERT_EQ(snd::RenderLoopback(g_s_Audio->mSystem, samples.data(), kMixRate / 60), snd::kOk);
  }

  static uint64_t ChannelKey(const snd::Channel& c) { return (static_cast<uint64_t>(c.slot) << 32) | c.generation; }

  RecordingUI* mUI = nullptr;
  std::vector<Play> mPlays;
  std::map<uint64_t, const void*> mSeenChannels;
};

}  // namespace test
