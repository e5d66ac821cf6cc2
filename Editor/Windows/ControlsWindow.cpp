/*
 * Lets the user pick a letter or digit key for each movement binding. Draw fills a combo's preview
 * from the input system once, and from then on the preview changes through Rebind, which also
 * writes the key code into the bindings.
 */
#include "Editor/Windows/ControlsWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/s_Input.h"

void ControlsWindow::Init() {
  mFactory = g_Engine ? &g_Engine->factory : nullptr;
  // Clearing first keeps a repeated Init from listing the keys twice.
  mKeyNames.clear();
  for (char c = 'A'; c <= 'Z'; ++c) mKeyNames.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) mKeyNames.emplace_back(1, c);
}

void ControlsWindow::Rebind(size_t binding, const std::string& keyName) {
  // An unknown binding or a name that is not exactly one character changes nothing.
  if (binding >= mPreviews.size() || keyName.size() != 1) return;
  mPreviews[binding] = keyName;
  mPreviewSet[binding] = true;
  if (!g_s_Input || binding >= g_s_Input->mBindings.size()) return;
  // The virtual-key code of a letter or digit key is its upper-case
  // character.
  g_s_Input->mBindings[binding] = static_cast<unsigned char>(keyName[0]);
}

void ControlsWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Controls Window", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    // The number is the index into both the input system's bindings and the previews.
    static const std::pair<const char*, size_t> kCombos[] = {{"Forward", 0}, {"Left", 1}, {"Backward", 2},
                                                             {"Right", 3},   {"Down", 4}, {"Up", 5}};
    for (const auto& [label, binding] : kCombos) {
      if (!mPreviewSet[binding]) {
        mPreviewSet[binding] = true;
        const uint32_t key = g_s_Input && binding < g_s_Input->mBindings.size() ? g_s_Input->mBindings[binding] : 0;
        // Code 87 shows as "W"; an unset key or one outside ASCII shows an empty preview.
        mPreviews[binding] = key > 0 && key < 128 ? std::string(1, static_cast<char>(key)) : std::string();
      }
      if (ImGui::BeginCombo(label, mPreviews[binding].c_str())) {
        for (const std::string& name : mKeyNames) {
          const bool selected = name == mPreviews[binding];
          if (ImGui::Selectable(name.c_str(), selected)) Rebind(binding, name);
          if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
      }
    }
  }
  mEditor->EndWindow(*this);
}
