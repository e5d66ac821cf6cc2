#pragma once
// The in-app file picker behind "Save As" and "Load": a modal listing the
// regular files directly in "Assets/Serialization/" under a filter. It takes
// several frames; the outcome is applied when it is confirmed or cancelled.
#include <string>
#include <vector>

namespace picker {
inline constexpr const char* kFolder = "Assets/Serialization/";

enum class Mode { Save, Load };

// The filters of each mode, in order ("TXT " first).
std::vector<std::string> FilterLabels(Mode mode);
// The regular files directly in `folder`, sorted, that the filter keeps.
std::vector<std::string> ListFiles(const std::string& folder, Mode mode, int filter);
// Why a name is refused ("" when it is accepted): empty names, names holding
// "/", "\\" or "..", and for saving the blank level "editor.txt".
std::string Refusal(const std::string& name, Mode mode);
// Applies a confirmed name: refused names are logged; otherwise saving saves
// the level (an existing file picked in the list exactly, a typed name by the
// ".txt" rule) and loading requests the level without play.
void Confirm(Mode mode, const std::string& name, bool pickedExistingFile);
// Applies a cancel: loading logs "File failed to open\n"; saving does nothing.
void Cancel(Mode mode);
}  // namespace picker

class FilePicker {
 public:
  void Open(picker::Mode mode);
  bool IsOpen() const { return mOpen; }
  picker::Mode GetMode() const { return mMode; }
  // The modal, every editor frame.
  void Draw();

 private:
  const char* Title() const;
  picker::Mode mMode = picker::Mode::Save;
  bool mOpen = false;
  bool mOpenRequested = false;
  int mFilter = 0;
  char mName[260] = {};
  bool mPickedExisting = false;
};
