// The scene start's shadow form: a copy of the player, or an existing form
// reused wherever it sits in the map, always scaled, hidden and on layer 3
// with both components naming it.
#include <gtest/gtest.h>

#include "Engine/Logic/ShadowFormSetUp.h"
#include "Engine/Logic/s_Logic.h"
#include "tests/shadow_form/ShadowFormFixture.h"

namespace {

int CountTagged(FactoryBase& factory, const std::string& tag) {
  int n = 0;
  for (auto& [id, e] : factory.mEntities) n += e.mTag == tag ? 1 : 0;
  return n;
}

// The form's colliders of the four kinds: all on layer 3, only AABBs enabled.
void ExpectFormColliders(Entity* form) {
  int aabbs = 0;
  for (int kind : {component_type::AABBCollider, component_type::SphereCollider, component_type::CapsuleCollider,
                   component_type::PlaneCollider}) {
    for (ComponentBase* c : form->fGetComponents(kind)) {
      auto* collider = static_cast<c_Collider*>(c);
      SCOPED_TRACE(kind);
      EXPECT_EQ(collider->colliderTag, 3);
      EXPECT_EQ(collider->isEnable, kind == component_type::AABBCollider);
      aabbs += kind == component_type::AABBCollider ? 1 : 0;
    }
  }
  EXPECT_EQ(aabbs, 1);
}

class FormSetUp : public test::PlayerFixture {};

TEST_F(FormSetUp, CopyOfAPlayerWithoutAABB) {
  Floor();
  MakeCamera();
  MakePlayer();
  Start();
  ASSERT_EQ(CountTagged(factory(), "ActualShadow"), 1);
  Entity* form = factory().FindEntityByTag("ActualShadow");
  EXPECT_EQ(form->mName, "ActualShadow");
  EXPECT_EQ(form->GetComponent<c_Transform>()->mScale, (Vector3f{0.5f, 0.3f, 0.5f}));
  EXPECT_FALSE(form->GetComponent<c_Graphics>()->isActive);
  EXPECT_FALSE(form->GetComponent<c_Graphics>()->haveShadow);
  EXPECT_FALSE(form->GetComponent<c_Rigidbody>()->mUseGravity);
  // The copy keeps every part of the player, its input included.
  EXPECT_NE(form->GetComponent<c_Input>(), nullptr);
  EXPECT_NE(form->GetComponent<c_Audio>(), nullptr);
  ASSERT_NE(form->GetComponent<c_CapsuleCollider>(), nullptr);
  ExpectFormColliders(form);
  // The player's own collider stays where it was.
  EXPECT_EQ(player->GetComponent<c_CapsuleCollider>()->colliderTag, 2);
  EXPECT_TRUE(player->GetComponent<c_CapsuleCollider>()->isEnable);

  auto* own = form->GetComponent<c_ShadowStretching>();
  EXPECT_TRUE(own->mIsShadow);
  EXPECT_EQ(own->mShadowEntityId, static_cast<int>(form->mID));
  EXPECT_EQ(player->GetComponent<c_ShadowStretching>()->mShadowEntityId, static_cast<int>(form->mID));
  EXPECT_FALSE(player->GetComponent<c_ShadowStretching>()->mIsShadow);

  c_Logic* formLogic = form->GetComponent<c_Logic>();
  EXPECT_EQ(formLogic->type, static_cast<int32_t>(LOGIC_TYPES::SHADOW));
  EXPECT_NE(formLogic->mStateMachine, nullptr);
  EXPECT_EQ(formLogic->stateMachineID, 0);
}

TEST_F(FormSetUp, ExistingFormReusedWhereverItSitsAndAfterAReload) {
  // The stored id names entity 0 (a level file does not keep it); the form
  // sits behind other entities in the map.
  Floor();
  MakeCamera();
  MakePlayer();
  Entity* existing = Place("ActualShadow", Vector3f{3, 0, 3}, "ActualShadow");
  Add<c_ShadowStretching>(existing)->mIsShadow = true;
  Add<c_SphereCollider>(existing);
  Add<c_Graphics>(existing);
  Entity* decoy = Place("Decoy", Vector3f{0, 0, 0}, "ActualShadow");  // no shadow stretching
  player->GetComponent<c_ShadowStretching>()->mShadowEntityId = 0;
  ASSERT_NE(factory().mEntities.begin()->second.mID, existing->mID);

  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    Start();
    EXPECT_EQ(CountTagged(factory(), "ActualShadow"), 2);  // the form and the decoy
    EXPECT_EQ(player->GetComponent<c_ShadowStretching>()->mShadowEntityId, static_cast<int>(existing->mID));
    EXPECT_EQ(existing->GetComponent<c_ShadowStretching>()->mShadowEntityId, static_cast<int>(existing->mID));
    EXPECT_EQ(existing->GetComponent<c_Transform>()->mScale, (Vector3f{0.5f, 0.3f, 0.5f}));
    EXPECT_FALSE(existing->GetComponent<c_Graphics>()->isActive);
    ExpectFormColliders(existing);
    EXPECT_EQ(decoy->fGetComponent(component_type::AABBCollider), nullptr);
    // As after a load: the id is lost again.
    player->GetComponent<c_ShadowStretching>()->mShadowEntityId = 0;
  }
}

TEST_F(FormSetUp, AFormsOwnComponentAndAPlayerWithoutEntity) {
  Floor();
  MakePlayer();
  Start();
  const size_t entities = factory().mEntities.size();
  Entity* form = factory().FindEntityByTag("ActualShadow");
  SetUpShadow(*form->GetComponent<c_ShadowStretching>());
  EXPECT_EQ(factory().mEntities.size(), entities);

  // A component no entity owns, in a world whose other form is gone: nothing
  // to copy, no crash.
  factory().QueueEntityDestroy(form->mID, form);
  factory().Update();
  c_ShadowStretching loose;
  loose.entityID = 9999;
  SetUpShadow(loose);
  EXPECT_EQ(factory().mEntities.size(), entities - 1);
}

}  // namespace
