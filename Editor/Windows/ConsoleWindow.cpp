/*
 * Prints the engine log into a scrolling region, either filtered line by line or clipped to the
 * rows in view. The log is one string plus a list of line starts, and LogLine cuts single lines
 * out of it without copying.
 */
#include "Editor/Windows/ConsoleWindow.h"

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"

namespace {
// Line i of the log, without its line end; the log's offsets name the start
// of every line after the first.
void LogLine(const Engine& engine, size_t i, const char*& begin, const char*& end) {
  const std::string& text = engine.mLogText;
  const std::vector<int>& starts = engine.mLogLineOffsets;
  const size_t from = i == 0 ? 0 : static_cast<size_t>(starts[i - 1]);
  // A line ends one character before the next start, which drops the line feed: "ab\ncd" with the
  // start 3 gives the ranges 0-2 and 3-5.
  size_t to = i < starts.size() ? static_cast<size_t>(starts[i]) - 1 : text.size();
  if (to < from) to = from;
  begin = text.data() + from;
  end = text.data() + to;
}
}  // namespace

void ConsoleWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Console", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize) &&
      g_Engine) {
    Engine& engine = *g_Engine;
    if (ImGui::BeginPopup("Options")) {
      ImGui::Checkbox("Auto-scroll", &mAutoScroll);
      ImGui::EndPopup();
    }
    if (ImGui::Button("Options")) ImGui::OpenPopup("Options");
    ImGui::SameLine();
    const bool clear = ImGui::Button("Clear");
    ImGui::SameLine();
    const bool copy = ImGui::Button("Copy");
    ImGui::SameLine();
    mFilter.Draw("Filter", -100.0f);
    ImGui::Separator();
    ImGui::BeginChild("scrolling", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Both buttons act only here, inside the child region: clearing comes before the lines are
    // counted, and the clipboard capture leaves out the toolbar above.
    if (clear) engine.ClearLog();
    if (copy) ImGui::LogToClipboard();

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const size_t lines = engine.mLogLineOffsets.size() + 1;
    const char* begin = nullptr;
    const char* end = nullptr;
    // The clipper needs the row count beforehand, which a filter leaves unknown until every line
    // is tested.
    if (mFilter.IsActive()) {
      for (size_t i = 0; i < lines; ++i) {
        LogLine(engine, i, begin, end);
        if (mFilter.PassFilter(begin, end)) ImGui::TextUnformatted(begin, end);
      }
    } else {
      ImGuiListClipper clipper;
      clipper.Begin(static_cast<int>(lines));
      while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
          LogLine(engine, static_cast<size_t>(i), begin, end);
          ImGui::TextUnformatted(begin, end);
        }
      }
      clipper.End();
    }
    ImGui::PopStyleVar();
    if (copy) ImGui::LogFinish();
    // It follows new lines only while the view is already at the bottom, so a reader who scrolled
    // up is not pulled away.
    if (mAutoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  mEditor->EndWindow(*this);
}
