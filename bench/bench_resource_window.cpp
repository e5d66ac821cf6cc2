// The resource browser drawing a folder of a thousand files, one editor
// frame per iteration (the folder is listed every frame).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Editor/Editor.h"
#include "Editor/Windows/ResourceWindow.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"

namespace {

// Construction moves the process into a scratch folder and points g_Engine at its own engine, and
// destruction undoes both, so two instances must not overlap.
class ResourceFolder {
 public:
  explicit ResourceFolder(int files) {
    previous = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() / "velith_bench_resources";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Assets/Serialization");
    std::filesystem::create_directories(folder / "Assets/Many");
    const char* extensions[] = {".txt", ".lua", ".arcmvn", ".wav", ".fbxmvn", ".dat"};
    for (int i = 0; i < files; ++i) {
      // The index picks the extension in rotation: file7 gets extension 1, so it becomes
      // file7.lua. Mixed kinds keep the listing from being uniform.
      std::ofstream(folder / "Assets/Many" / ("file" + std::to_string(i) + extensions[i % 6])) << "x";
    }
    // Relative paths resolve against the working directory, so this comes before the systems and
    // the editor start.
    std::filesystem::current_path(folder);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    editor = Editor::GetInstance();
    editor->mLayoutFile.clear();
    editor->Init();
    // The browser alone in the bottom strip.
    for (const char* n : {"Console", "Profiler", "Camera Window", "ControlsWindow", "NavMeshWindow"})
      if (BaseWindow* w = editor->FindWindow(n)) w->mVisible = false;
    auto* resources = dynamic_cast<ResourceWindow*>(editor->FindWindow("Resource Window"));
    editor->mResourcePath = resources->mRoot / "Many";
    WindowWidth = 1920;
    WindowHeight = 1080;
  }
  ~ResourceFolder() {
    editor->Shutdown();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    // Leave the scratch folder before deleting it, so the process is not standing in a directory
    // that is being removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  void Frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // A position outside the display keeps the mouse from hovering over an item, which would
    // change what a frame draws.
    io.MousePos = ImVec2(-1.0f, -1.0f);
    ImGui::NewFrame();
    editor->Update();
    // Render closes the frame that NewFrame opened; ImGui needs that before the next NewFrame.
    ImGui::Render();
  }

  Engine engine;
  Editor* editor = nullptr;
  std::filesystem::path previous;
  std::filesystem::path folder;
};

void BM_ResourceWindowThousandFiles(benchmark::State& state) {
  ResourceFolder folder(1000);
  // One untimed frame takes the first-use costs out of the measured loop.
  folder.Frame();
  for (auto _ : state) folder.Frame();
}
BENCHMARK(BM_ResourceWindowThousandFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
