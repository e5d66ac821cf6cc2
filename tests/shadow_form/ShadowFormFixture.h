#pragma once
// The player's world with its real shadow form (the scene start's copy of
// the player), and the boxes the form meets: a floor, a climbable wall, a
// platform and a wall to swim along, each named and tagged alike.
#include <vector>

#include "tests/support/PlayerFixture.h"

namespace test {

class ShadowFormFixture : public PlayerFixture {
 protected:
  // Player, camera, light, floor; the scene start makes the form.
  void Build() {
    Floor();
    MakeCamera();
    MakeLight();
    MakePlayer();
    Start();
    form = factory().FindEntityByTag("ActualShadow");
    ASSERT_NE(form, nullptr);
    formTransform = form->GetComponent<c_Transform>();
    formBody = form->GetComponent<c_Rigidbody>();
    shadow = form->GetComponent<c_ShadowStretching>();
    ASSERT_NE(shadow, nullptr);
    formBox = form->GetComponent<c_AABBCollider>();
    ASSERT_NE(formBox, nullptr);
  }
  // A box named and tagged `name` with its AABB's extents set at once.
  Entity* Surface(const std::string& name, const Vector3f& at, const Vector3f& half) {
    Entity* e = Box(name, at, half, name);
    e->GetComponent<c_AABBCollider>()->mExtents = half;
    return e;
  }
  // The form at `at`, with its box's half extents set at once.
  void PutForm(const Vector3f& at, const Vector3f& half = {0.5f, 0.3f, 0.5f}) {
    formTransform->mTrans = at;
    formTransform->Update();
    formBox->mExtents = half;
  }

  Entity* form = nullptr;
  c_Transform* formTransform = nullptr;
  c_Rigidbody* formBody = nullptr;
  c_ShadowStretching* shadow = nullptr;
  c_AABBCollider* formBox = nullptr;

  // The four corner vignettes, and how many of them are shown.
  void MakeVignettes() {
    vignettes.clear();
    for (const char* name : {"VignetteTopLeft", "VignetteTopRight", "VignetteBottomLeft", "VignetteBottomRight"}) {
      vignettes.push_back(MakeElement(name));
      vignettes.back()->display = false;
    }
  }
  int VignettesShown() const {
    int shown = 0;
    for (const c_UI* v : vignettes) shown += v->display ? 1 : 0;
    return shown;
  }
  std::vector<c_UI*> vignettes;
};

}  // namespace test
