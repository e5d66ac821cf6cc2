#pragma once
// An engine in a folder of its own (SerializerTest) with the editor made
// without a window: the test runs the interface frames itself, writing the
// mouse between the frames as a back end would.
#include <imgui.h>
#include <imgui_internal.h>

#include "Editor/Editor.h"
#include "Editor/Gizmo.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/SerializerFixture.h"

namespace edtest {

class EditorTest : public sertest::SerializerTest {
 protected:
  void SetUp() override {
    SerializerTest::SetUp();
    std::filesystem::create_directories("Assets/Serialization/Archetypes");
    WindowWidth = 1280;
    WindowHeight = 800;
    editor = Editor::GetInstance();
    editor->mLayoutFile.clear();
    editor->Init();
  }
  void TearDown() override {
    editor->Shutdown();
    WindowWidth = 1024;
    WindowHeight = 1024;
    SerializerTest::TearDown();
  }

  // One interface frame of the given size with the mouse at `mouse`.
  void Frame(ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false, float w = 1280.0f, float h = 800.0f) {
    WindowWidth = static_cast<int>(w);
    WindowHeight = static_cast<int>(h);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(w, h);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    io.MouseDown[1] = rightDown;
    ImGui::NewFrame();
    gizmo::BeginFrame();
    if (beforeUpdate) beforeUpdate();
    editor->Update();
    ImGui::Render();
  }
  // Presses and releases the left button at the point (three frames).
  void Click(ImVec2 at) {
    Frame(at);
    Frame(at, true);
    Frame(at);
  }
  // Key state: the codes down in the previous and in the current snapshot.
  void Keys(const std::vector<int>& before, const std::vector<int>& now) {
    s_Input& input = *g_s_Input;
    std::fill(std::begin(input.mKeyStateA), std::end(input.mKeyStateA), 0);
    std::fill(std::begin(input.mKeyStateB), std::end(input.mKeyStateB), 0);
    for (int k : before) input.mPrevious[k] = 0x80;
    for (int k : now) input.mCurrent[k] = 0x80;
  }

  Entity* AddEntity(const std::string& name, uint32_t pos, Vector3f at = {}) {
    Entity* e = factory().CreateEntity();
    e->mName = name;
    e->mPosID = pos;
    auto* t = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
    t->mTrans = at;
    return e;
  }

  // The frame end: queued destruction and a queued scene change, then the
  // host's scene-change step.
  void FrameEnd() {
    const bool changed = factory().mSceneChange;
    factory().Update();
    if (changed) {
      factory().mSceneChange = false;
      editor->OnSceneChanged();
    }
  }

  // Destroys an entity now, as the frame end destroys a queued one.
  void Destroy(Entity* e) {
    factory().QueueEntityDestroy(e->mID, e);
    factory().Update();
  }

  Editor* editor = nullptr;
  // The right button's state in the next frames.
  bool rightDown = false;
  // Runs in every frame between the interface's new frame and the editor's
  // update (extra windows, text-input state).
  std::function<void()> beforeUpdate;
};

}  // namespace edtest
