#include "Engine/Graphics/c_Camera.h"

const property::table& c_Camera::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Camera>("c_Camera",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Camera::Position>("Position"),
      Member<&c_Camera::Yaw>("Yaw"),
      Member<&c_Camera::Pitch>("Pitch"),
      Member<&c_Camera::MovementSpeed>("MovementSpeed"),
      Member<&c_Camera::MouseSensitivity>("MouseSensitivity"),
      Member<&c_Camera::Zoom>("Zoom"),
      Member<&c_Camera::Near>("Near"),
      Member<&c_Camera::Far>("Far"),
      Member<&c_Camera::isMainCamera>("isMainCamera"));
  return table;
}
