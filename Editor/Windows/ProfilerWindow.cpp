/*
 * Turns the engine's per-system seconds into whole percents of the frame and plots them from ring
 * buffers that share one write position. Sampling runs only when BeginWindow returns true, and
 * before the plots that read the rings.
 */
#include "Editor/Windows/ProfilerWindow.h"

#include <imgui.h>

#include <string>

#include "Editor/Editor.h"
#include "Editor/Windows/ResourceRules.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Core/s_Windows.h"

namespace {
// A missing engine or a system without a measured time counts as zero seconds.
float SystemSeconds(int id) {
  if (!g_Engine) return 0.0f;
  const auto& times = g_Engine->timer.mSystemSeconds;
  auto it = times.find(id);
  return it == times.end() ? 0.0f : it->second;
}
}  // namespace

// Percents are refreshed on each call, but the rings advance only by the samples due. When several
// are due, the same percents are written that many times.
void ProfilerWindow::Sample(double now) {
  const float dt = g_Engine ? g_Engine->timer.dt : 0.0f;
  for (int id = 0; id < kSystems; ++id) mPercents[static_cast<size_t>(id)] = ProfilerPercent(SystemSeconds(id), dt);
  const int due = ProfilerSamplesDue(mClock, now, dt);
  for (int k = 0; k < due; ++k) {
    for (int id = 0; id < kSystems; ++id) {
      mRings[static_cast<size_t>(id)][static_cast<size_t>(mWritePosition)] =
          static_cast<float>(mPercents[static_cast<size_t>(id)]);
    }
    // After the step this is the oldest slot, so PlotLines takes it as its starting offset.
    // Position 99 wraps to 0.
    mWritePosition = (mWritePosition + 1) % kSamples;
  }
}

void ProfilerWindow::Draw() {
  ImGui::PushStyleColor(ImGuiCol_PlotLines, ImVec4(0.0f, 255.0f, 0.0f, 255.0f));
  const float dt = g_Engine ? g_Engine->timer.dt : 0.0f;
  if (mEditor->BeginWindow(*this, "Profiler", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    Sample(ImGui::GetTime());
    ImGui::Text("Frame Rate: %i", ProfilerFrameRate(dt));
    ImGui::Text("Delta Time: %.5f", static_cast<double>(dt));
    ImGui::Text("Window Dimensions: (%i,%i)", WindowWidth, WindowHeight);
    ImGui::Separator();
    for (int id = 0; id < kSystems; ++id) {
      SystemBase* system = nullptr;
      if (g_Engine) {
        auto it = g_Engine->systemManager.mSystems.find(id);
        if (it != g_Engine->systemManager.mSystems.end()) system = it->second;
      }
      const std::string name = system ? system->GetName() : std::string();
      ImGui::TextUnformatted(name.c_str());
      ImGui::SameLine();
      ImGui::Text("(%f)", static_cast<double>(SystemSeconds(id)));
      const std::string overlay = std::to_string(mPercents[static_cast<size_t>(id)]);
      // The plots share one label, so the pushed id keeps them apart.
      ImGui::PushID(id);
      ImGui::PlotLines("", mRings[static_cast<size_t>(id)].data(), kSamples, mWritePosition, overlay.c_str(), 0.0f,
                       100.0f, ImVec2(250.0f, 40.0f));
      ImGui::PopID();
    }
  }
  // Runs whatever BeginWindow returned, and before the colour is popped.
  mEditor->EndWindow(*this);
  ImGui::PopStyleColor();
}
