/*
 * Binds property names to the six face paths and the scale.
 */
#include "Engine/Graphics/c_SkyBox.h"

const property::table& c_SkyBox::StaticPropertyTable() {
  using property::Member;
  // The base scope brings in the c_Graphics properties, so they need no entries here.
  static constexpr auto table = property::MakeTable<c_SkyBox>("c_SkyBox",
      property::BaseScope<c_Graphics>("c_Graphics"),
      Member<&c_SkyBox::right>("right"),
      Member<&c_SkyBox::left>("left"),
      Member<&c_SkyBox::top>("top"),
      Member<&c_SkyBox::bottom>("bottom"),
      Member<&c_SkyBox::front>("front"),
      Member<&c_SkyBox::back>("back"),
      Member<&c_SkyBox::scale>("scale"));
  return table;
}
