/*
 * Lets the user choose a level name in a modal popup and then saves or opens that level. Open only
 * records the request; Draw, called each frame, shows the popup, lists the files and passes the
 * result to picker::Confirm or picker::Cancel. Refusal is the one rule for names, used both to
 * block the action and to decide whether the popup stays open.
 */
#include "Editor/FilePicker.h"

#include <imgui.h>

#include <cstring>
#include <optional>

#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Platform/FileSystem.h"

namespace picker {

std::vector<std::string> FilterLabels(Mode mode) {
  if (mode == Mode::Save) return {"TXT ", " Any File"};
  return {"TXT ", " Image", "Any File"};
}

namespace {
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

// The last filter of either mode keeps everything, as does a negative one: index 1 means any file
// when saving but .dds when loading, where index 2 is any file. Endings are matched with case. The
// folder must end in a slash, since names are appended to it directly.
std::vector<std::string> ListFiles(const std::string& folder, Mode mode, int filter) {
  std::vector<std::string> out;
  const size_t count = FilterLabels(mode).size();
  const bool any = filter < 0 || static_cast<size_t>(filter) >= count - 1;
  for (const std::string& name : ListDirectory(folder, true)) {
    if (!IsRegularFile(folder + name)) continue;
    if (!any && filter == 0 && !EndsWith(name, ".txt")) continue;
    if (!any && filter == 1 && !EndsWith(name, ".dds")) continue;
    out.push_back(name);
  }
  return out;
}

std::string Refusal(const std::string& name, Mode mode) {
  if (name.empty()) return "No file name given\n";
  // Two dots are refused anywhere in the name, so "a..b.txt" fails too.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return "A level name holds no folder: \"" + name + "\" refused\n";
  if (mode == Mode::Save && name == "editor.txt") return "editor.txt is the blank level: choose another name\n";
  return "";
}

void Confirm(Mode mode, const std::string& name, bool pickedExistingFile) {
  const std::string refused = Refusal(name, mode);
  if (!refused.empty()) {
    // Passed through "%s" so that a percent sign in the typed name is not read as a format.
    if (g_Engine) g_Engine->AddLog("%s", refused.c_str());
    return;
  }
  if (mode == Mode::Save) SaveLevelAsOutcome(name, pickedExistingFile);
  else OpenLevelOutcome(name);
}

void Cancel(Mode mode) {
  if (mode == Mode::Load) OpenLevelOutcome(std::nullopt);
}

}  // namespace picker

void FilePicker::Open(picker::Mode mode) {
  mMode = mode;
  mOpen = true;
  // OpenPopup is left to Draw because ImGui ties a popup to the ID stack it is opened from, which
  // must match that of BeginPopupModal.
  mOpenRequested = true;
  mFilter = 0;
  mName[0] = '\0';
  mPickedExisting = false;
}

const char* FilePicker::Title() const {
  return mMode == picker::Mode::Save ? "Save File" : "Which file do you want to load?";
}

void FilePicker::Draw() {
  if (!mOpen) return;
  if (mOpenRequested) {
    ImGui::OpenPopup(Title());
    mOpenRequested = false;
  }
  ImGui::SetNextWindowSize(ImVec2(480.0f, 360.0f), ImGuiCond_Appearing);
  if (!ImGui::BeginPopupModal(Title(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    // Closed by the interface (its own close): a cancel.
    mOpen = false;
    picker::Cancel(mMode);
    return;
  }
  ImGui::TextUnformatted(picker::kFolder);
  const std::vector<std::string> labels = picker::FilterLabels(mMode);
  if (ImGui::BeginCombo("Filter", labels[static_cast<size_t>(mFilter)].c_str())) {
    for (size_t i = 0; i < labels.size(); ++i)
      if (ImGui::Selectable(labels[i].c_str(), static_cast<int>(i) == mFilter)) mFilter = static_cast<int>(i);
    ImGui::EndCombo();
  }
  ImGui::BeginChild("Files", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing() * 2.0f), true);
  for (const std::string& file : picker::ListFiles(picker::kFolder, mMode, mFilter)) {
    if (ImGui::Selectable(file.c_str(), mPickedExisting && file == mName)) {
      std::snprintf(mName, sizeof mName, "%s", file.c_str());
      mPickedExisting = true;
    }
  }
  ImGui::EndChild();
  // Typing makes the name a new one, even if it still equals a listed file; Confirm then saves it
  // under the typed-name rule.
  if (ImGui::InputText("File name", mName, sizeof mName)) mPickedExisting = false;
  bool done = false;
  if (ImGui::Button(mMode == picker::Mode::Save ? "Save" : "Open", ImVec2(120.0f, 0.0f))) {
    picker::Confirm(mMode, mName, mPickedExisting);
    // A refused name leaves the popup open so that it can be corrected.
    done = picker::Refusal(mName, mMode).empty();
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f))) {
    picker::Cancel(mMode);
    done = true;
  }
  if (done) {
    mOpen = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}
