#include "Engine/Logic/ShadowFormSetUp.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Logic/c_ShadowStretching.h"

void SetUpShadow(c_ShadowStretching& player) {
  if (player.mIsShadow || !g_Engine) return;
  FactoryBase& factory = g_Engine->factory;
  Entity* form = factory.CreateEntity();
  form->mName = "ActualShadow";
  form->mTag = "ActualShadow";
  auto* own = static_cast<c_ShadowStretching*>(factory.AddComponent(form, component_type::ShadowStretching, true));
  if (!own) return;
  own->mIsShadow = true;
  own->mShadowEntityId = static_cast<int>(form->mID);
  player.mShadowEntityId = static_cast<int>(form->mID);
}
