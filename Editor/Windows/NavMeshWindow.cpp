/*
 * Lists the logic system's navigation meshes, lets one be chosen and edits its input points. The
 * choice lives in the editor as a raw pointer, so Draw checks it against the logic system's list
 * before using it.
 */
#include "Editor/Windows/NavMeshWindow.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Serialization/Serializer.h"

void NavMeshWindow::ToggleDebugLines(NavMesh& mesh) {
  if (mesh.showDebug) {
    mesh.showDebug = 0;
    // Empties the whole shared list, not just the lines of this mesh.
    if (g_s_Graphics) g_s_Graphics->debugLines.clear();
  } else {
    mesh.showDebug = 1;
    mesh.graph.DrawDebug();
  }
}

void NavMeshWindow::Save(NavMesh& mesh) {
  // Three points are the least that is saved; with two, only a log line results.
  if (mesh.InputPoints.size() > 2) {
    Serializer::SerializeFile("NavMesh " + std::to_string(mesh.ID), false, static_cast<int>(SerializeFileType::NavMesh),
                              mesh.ID, "");
  } else {
    LogToEngine("Not enough input points in nav mesh %d", mesh.ID);
  }
}

void NavMeshWindow::Draw() {
  Editor& editor = *mEditor;
  // A mesh the logic system no longer holds is no longer chosen.
  if (editor.mSelectedNavMesh &&
      (!g_s_Logic || std::find(g_s_Logic->mNavMeshes.begin(), g_s_Logic->mNavMeshes.end(), editor.mSelectedNavMesh) ==
                         g_s_Logic->mNavMeshes.end())) {
    editor.mSelectedNavMesh = nullptr;
  }
  // BeginWindow stands first so that it runs even without a logic system, matching the
  // unconditional EndWindow.
  if (editor.BeginWindow(*this, "NavMesh Window", ImGuiWindowFlags_NoCollapse,
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize) &&
      g_s_Logic) {
    // Keeps a strip free for the create button: 400 available with a spacing of 4 gives 361.
    const float height = ImGui::GetContentRegionAvail().y - 35.0f - ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("NavMesh Hierarchy", ImVec2(150.0f, height), true);
    for (NavMesh* mesh : g_s_Logic->mNavMeshes) {
      if (!mesh) continue;
      const std::string label = std::to_string(mesh->ID);
      if (ImGui::Selectable(label.c_str(), mesh == editor.mSelectedNavMesh)) {
        editor.Select(nullptr);
        editor.mSelectedNavMesh = mesh;
        LogToEngine("%s\n", label.c_str());
      }
    }
    ImGui::EndChild();

    if (NavMesh* mesh = editor.mSelectedNavMesh) {
      ImGui::SameLine();
      ImGui::BeginChild("NavMesh Inspector", ImVec2(250.0f, height), true);
      if (ImGui::CollapsingHeader("Input Points")) {
        ImGui::Text("Size: %i", static_cast<int>(mesh->InputPoints.size()));
        if (ImGui::Button("+")) mesh->InputPoints.push_back(Vector3f{0.0f, 0.0f, 0.0f});
        ImGui::SameLine();
        // The button comes first so it is drawn for an empty list too; pop_back on an empty vector
        // is undefined.
        if (ImGui::Button("-") && !mesh->InputPoints.empty()) mesh->InputPoints.pop_back();
        ImGui::Separator();
        ImGui::BeginChild("InputPoints", ImVec2(225.0f, ImGui::GetContentRegionAvail().y - height * 0.25f), false);
        for (size_t i = 0; i < mesh->InputPoints.size(); ++i) {
          // The fields share one label, so the index gives each its own id.
          ImGui::PushID(static_cast<int>(i));
          // Edits three floats starting at x, which relies on the components lying next to each
          // other.
          ImGui::InputFloat3("", &mesh->InputPoints[i].x, "%.3f");
          ImGui::PopID();
        }
        ImGui::EndChild();
      }
      if (ImGui::Button("Toggle NavMesh")) ToggleDebugLines(*mesh);
      ImGui::SameLine();
      if (ImGui::Button("Save NavMesh")) Save(*mesh);
      ImGui::EndChild();
    }
    // Stands after the loop over mNavMeshes, so that list does not grow while it is walked.
    if (ImGui::Button("Create NavMesh")) g_s_Logic->CreateNavMesh();
  }
  editor.EndWindow(*this);
}
