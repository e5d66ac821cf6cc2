#pragma once
// The value column of the inspector: one widget per row value, chosen by the
// property's edit style or, without one, by the value's type. Widgets edit a
// copy of the value and report through an edit state (an undo entry): bit 1
// when the value changed in this frame, bit 0 while the edit goes on, New the
// edited value and Original the value before the edit began. Only the script
// variables of the Lua script widget are written directly.

#include <functional>
#include <string>

#include "Engine/Property/PropertyTable.h"
#include "Engine/Property/PropertyValue.h"
#include "Engine/Property/UndoHistory.h"

class Entity;
class Model;
typedef int ImGuiInputTextFlags;

namespace property::widgets {

namespace undo = editor::undo;
using undo::entry;

struct Hooks {
  // The model a name loads (the graphics system's model loader by default);
  // null when it cannot be loaded.
  std::function<const Model*(const std::string&)> loadModel;
  std::string modelFolder = "Assets/Models";
  std::string textureFolder = "Assets/Textures";
};
Hooks& GetHooks();

// The default style of an alternative: int and float drag over their whole
// range with speed 1 ("%d", "%.3f").
PropertyEditStyle DefaultStyle(uint8_t alternative);

// Draws `value` with the widget its name record chooses and reports into
// `state`. Read-only draws the read-only form and leaves `state` alone.
void DrawValue(entry& state, const PropertyValue& value, const PropertyName* name, bool readOnly, Entity* selected);
// The read-only form on a throwaway state.
void DrawValueReadOnly(const PropertyValue& value, const PropertyName* name, Entity* selected);

// A text field over a string of any length. Double quotes cannot be typed or
// pasted into it: the text record format has no escape for them. Answers
// true when the field reports (on Enter with ImGuiInputTextFlags_EnterReturnsTrue)
// and the text holds no double quote.
bool InputString(const char* label, std::string& text, ImGuiInputTextFlags flags = 0);

// The width from the cursor to the right edge of the column (or of the
// content region outside columns).
float AvailableWidth();

}  // namespace property::widgets
