#include "Engine/Graphics/c_Graphics.h"

#include "Engine/Graphics/s_Graphics.h"

c_Graphics::~c_Graphics() {
  if (mInstanceGroup.mOwner) mInstanceGroup.mOwner->RemoveFromInstanceGroup(this);
}

const property::table& c_Graphics::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Graphics>("c_Graphics",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<[](c_Graphics& g) -> auto& { return g.model.directory; }>("model.directory"),
      Member<&c_Graphics::isActive>("isActive"),
      Member<&c_Graphics::playAnimationOnce>("playAnimationOnce"),
      Member<&c_Graphics::currentAnim>("currentAnim"),
      Member<&c_Graphics::currentAnimationTime>("currentAnimationTime"),
      Member<&c_Graphics::playSpeed>("playSpeed"),
      Member<&c_Graphics::useDefaultMaterial>("useDefaultMaterial"),
      Member<&c_Graphics::draw>("draw"),
      Member<&c_Graphics::haveShadow>("haveShadow"),
      Member<&c_Graphics::materials>("material"),
      Member<&c_Graphics::transparency>("transparency"),
      Member<&c_Graphics::fixCamPos>("fixCamPos"));
  return table;
}
