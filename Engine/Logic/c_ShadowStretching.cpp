#include "Engine/Logic/c_ShadowStretching.h"

const property::table& c_ShadowStretching::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_ShadowStretching>("c_ShadowStretching",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_ShadowStretching::mIsActive>("mIsActive"),
      Member<&c_ShadowStretching::mIsShadow>("mIsShadow"));
  return table;
}
