#include "Engine/Input/c_Input.h"

const property::table& c_Input::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<c_Input>("c_Input",
      property::BaseScope<ComponentBase>("ComponentBase"));
  return table;
}
