/*
 * Lists the light fields that can be reached by name, with the ComponentBase properties nested in
 * a scope of their own.
 */
#include "Engine/Graphics/c_Light.h"

const property::table& c_BaseLight::StaticPropertyTable() {
  using property::Member;
  // The table is a compile-time constant, so each call returns a reference to the same object.
  static constexpr auto table = property::MakeTable<c_BaseLight>("c_BaseLight",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_BaseLight::position>("position"),
      Member<&c_BaseLight::ambient>("ambient"),
      Member<&c_BaseLight::diffuse>("diffuse"),
      Member<&c_BaseLight::specular>("specular"),
      Member<&c_BaseLight::castShadow>("castShadow"),
      Member<&c_BaseLight::isActive>("isActive"),
      Member<&c_BaseLight::gamma>("gamma"),
      Member<&c_BaseLight::gammaValue>("gammaValue"),
      Member<&c_BaseLight::intensity>("intensity"));
  return table;
}
