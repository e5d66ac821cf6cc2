// The light and shadow tests of c_Logic against geometry built in code (no
// rendering): the caster rules, planes, "Stairs" boxes, the shadow switch,
// the shadow form, the drain prompt's phases and the collider kinds of the
// player.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Logic/Checkers.h"
#include "Platform/VirtualKeys.h"
#include "tests/support/PlayerFixture.h"

namespace {

using Call = test::ElementRecordingUI::Prompt;
using Calls = std::vector<Call>;

// The light travels along +x and down at 45 degrees: the way towards it
// is (-1, 1, 0) / sqrt 2.
const Vector3f kSlantedLight{1, -1, 0};
// Straight down, so a ray towards the light goes straight up and meets only what lies above its
// start.
const Vector3f kOverheadLight{0, -1, 0};

class ShadowTests : public test::PlayerFixture {
 protected:
  // A fresh scene: floor, camera, light, the prompt, the player standing
  // at the origin with the given collider kind.
  void Scene(int colliderKind = component_type::CapsuleCollider, const Vector3f& light = kSlantedLight) {
    Floor(0.0f);
    MakeCamera();
    MakeLight();
    prompt = MakeElement("AbsorbtionPrompt");
    MakePlayer(Vector3f{0, kStandHeight, 0}, colliderKind);
    // The player's centre is at kStandHeight, so the same half height puts the bottom of the box
    // at y = 0. The sphere below gets its radius for the same reason: every kind has its feet at
    // the origin.
    if (colliderKind == component_type::AABBCollider || colliderKind == component_type::OOBBCollider) {
      playerTransform->mScale = Vector3f{0.5f, kStandHeight, 0.5f};
    }
    if (colliderKind == component_type::SphereCollider) {
      static_cast<c_SphereCollider*>(g_s_Physics->FindColliderByEntityId(player->mID))->mRadius = kStandHeight;
    }
    Start();
    // Set after Start, so it replaces whatever the start may have written there. The collider
    // update that follows takes in the scale and radius changed above.
    g_s_Graphics->lightDir = light;
    g_s_Physics->UpdateColliders();
  }
  // gtest has called SetUp before a test body runs and calls TearDown after it, so tearing down
  // first and then setting up keeps the two paired when a table builds many scenes in one test.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // A box with a model casting shadows (or none).
  Entity* Crate(const std::string& name, const Vector3f& at, bool model = true, const std::string& tag = "") {
    Entity* e = Box(name, at, Vector3f{1, 0.5f, 1}, tag);
    if (model) Model(e);
    return e;
  }
  c_UI* prompt = nullptr;
};

// Every row asks both questions of the same scene. They are independent: a guard on the ray can be
// a target without putting the player in shadow, and a casting box shades the player without
// becoming a target.
TEST_F(ShadowTests, GeometryTable) {
  struct Case {
    const char* label;
    std::function<void()> build;
    bool target;          // FindAbsorbTarget
    // Separate from the return value: a guard that casts no shadow is stored here although
    // FindAbsorbTarget answers false, so a target that is set does not by itself mean a successful
    // search.
    const char* hit;      // the entity mAbsorbTarget holds ("" none)
    bool inShadow;        // IsInShadow
    Vector3f light = kSlantedLight;
  };
  // The feet are at the origin, so the slanted ray runs through the points (-t, t, 0). It meets
  // (-4, 4, 0) about 5.66 units out, while (4, 4, 0) lies on the other side. With the overhead
  // light the ray is the line x = 0, z = 0, which the plane centred at x = 6 does not reach.
  const std::vector<Case> cases = {
      {"guard between the feet and the light", [this] { Guard({-4, 4, 0}); }, true, "Enemy", false},
      {"guard on the far side of the light", [this] { Guard({4, 4, 0}); }, false, "", false},
      {"guard casting no shadow", [this] { Guard({-4, 4, 0}, false); }, false, "Enemy", false},
      {"guard without a model", [this] { Place("Enemy", {-4, 4, 0}, "Enemy");
                                                       Add<c_CapsuleCollider>(factory().FindEntityByName("Enemy")); },
       false, "Enemy", false},
      {"the player's own shadow form", [this] { Model(MakeShadowForm({-4, 4, 0})); }, false,
       "ActualShadow", false},
      {"a casting box towards the light", [this] { Crate("Crate", {-4, 4, 0}); }, false, "", true},
      {"a box without a model", [this] { Crate("Crate", {-4, 4, 0}, false); }, false, "", false},
      {"a casting box tagged Floor is passed over", [this] { Crate("Ledge", {-4, 4, 0}, true, "Floor"); },
       false, "", false},
      {"a casting box behind a Dialogue box", [this] {
         // This box is the nearer one on the ray and has no model. The search has to go on past it
         // to find the casting crate at (-5, 5, 0).
         Crate("Talk", {-2, 2, 0}, false, "Dialogue");
         Crate("Crate", {-5, 5, 0});
       }, false, "", true},
      {"a plane overhead", [this] { Plane("Awning", {0, 3, 0}, 2.0f); }, false, "", true,
       kOverheadLight},
      {"a plane beside the ray", [this] { Plane("Awning", {6, 3, 0}, 2.0f); }, false, "", false,
       kOverheadLight},
      {"a box named Stairs1 without a model", [this] { Crate("Stairs1", {-4, 4, 0}, false); }, false, "",
       true},
      {"a box named Stairs exactly", [this] { Crate("Stairs", {-4, 4, 0}, false); }, false, "", true},
      {"a box named Stair", [this] { Crate("Stair", {-4, 4, 0}, false); }, false, "", false},
      {"a box tagged Stairs is not enough", [this] { Crate("Steps", {-4, 4, 0}, false, "Stairs"); },
       false, "", false},
      {"shadows switched off", [this] {
         // Both the crate and the plane lie on the ray and would shade the player, so the expected
         // false can come only from the switch.
         Crate("Crate", {-4, 4, 0});
         Plane("Awning", {-2, 2, 0}, 2.0f);
         g_s_Graphics->noShadows = true;
       }, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Scene(component_type::CapsuleCollider, c.light);
    c.build();
    // The row added its entities after Scene had updated the colliders, so they are updated again
    // before any ray is cast.
    g_s_Physics->UpdateColliders();
    playerLogic->mAbsorbTarget = player;  // a miss must clear it
    EXPECT_EQ(playerLogic->FindAbsorbTarget(), c.target);
    const Entity* hit = playerLogic->mAbsorbTarget.Get();
    EXPECT_EQ(hit ? hit->mName : std::string(), c.hit);
    EXPECT_EQ(playerLogic->IsInShadow(), c.inShadow);
  }
}

// A sphere guard of radius 0.3 exactly on the ray from the player's feet
// towards the light: only a ray from the collider's bottom meets it.
TEST_F(ShadowTests, TheFeetAreTheBottomOfAnyColliderKind) {
  // The ray from the origin passes through the guard's centre at (-3, 3, 0). A parallel ray from
  // the player's centre would pass it at a distance of kStandHeight / sqrt 2, outside a radius of
  // 0.3, so a hit shows where the ray starts.
  struct Case {
    const char* label;
    int kind;
    bool target;
  };
  const std::vector<Case> cases = {
      {"capsule", component_type::CapsuleCollider, true},
      {"box", component_type::AABBCollider, true},
      {"oriented box", component_type::OOBBCollider, true},
      {"sphere", component_type::SphereCollider, true},
      {"no collider: no feet, no target", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    Scene(c.kind);
    Entity* guard = Guard({-3, 3, 0});
    guard->GetComponent<c_CapsuleCollider>()->mRadius = 0.3f;
    guard->GetComponent<c_CapsuleCollider>()->mHeight = 0.0f;
    g_s_Physics->UpdateColliders();
    body->mCollider = nullptr;  // found by entity id and bound again
    EXPECT_EQ(playerLogic->FindAbsorbTarget(), c.target);
    EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), c.target ? guard : nullptr);
    // Kind 0 has no collider that could be bound, so the pointer is checked for the other kinds
    // alone.
    if (c.kind) {
      EXPECT_NE(body->mCollider.get(), nullptr);
    }
  }
  // Without a rigid body the target stays as it was.
  Fresh();
  Scene();
  Guard({-4, 4, 0});
  g_s_Physics->UpdateColliders();
  factory().RemoveComponent(player, body);
  // A marker value: a search that misses clears the target, while one that gives up for want of a
  // body leaves the player in it. The guard is on the ray, so nothing but the missing body can
  // cause the false.
  playerLogic->mAbsorbTarget = player;
  EXPECT_FALSE(playerLogic->FindAbsorbTarget());
  EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), player);
  EXPECT_FALSE(playerLogic->IsInShadow());
}

TEST_F(ShadowTests, ATargetDestroyedLaterReadsAsNone) {
  Scene();
  Entity* guard = Guard({-4, 4, 0});
  g_s_Physics->UpdateColliders();
  ASSERT_TRUE(playerLogic->FindAbsorbTarget());
  // This only queues the destruction; the factory's Update carries it out. From then on the raw
  // guard pointer must not be used, while the stored target can still be asked and gives null.
  factory().QueueEntityDestroy(guard->mID, guard);
  factory().Update();
  EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), nullptr);
}

// ShadowCheck answers true when a target is found and E is down, and moves the prompt on the way.
// In the recorded calls 0 brings it in and 1 takes it away. The steps build on each other, since
// the prompt's state and the record carry over, so their order matters.
TEST_F(ShadowTests, ThePromptsThreePhases) {
  Scene();
  Entity* guard = Guard({-4, 4, 0});
  g_s_Physics->UpdateColliders();
  auto away = [&] {
    guard->GetComponent<c_Transform>()->mTrans = Vector3f{40, 4, 0};
    g_s_Physics->UpdateColliders();
  };
  auto back = [&] {
    guard->GetComponent<c_Transform>()->mTrans = Vector3f{-4, 4, 0};
    g_s_Physics->UpdateColliders();
  };
  EXPECT_FALSE(playerLogic->ShadowCheck());  // found, but E is not down
  EXPECT_EQ(ui->Prompts(), (Calls{{"AbsorbtionPrompt", 0}}));
  EXPECT_FALSE(playerLogic->ShadowCheck());  // shown: not brought in again
  EXPECT_EQ(ui->Prompts().size(), 1u);
  away();
  prompt->currIndex = 6;  // still coming in: left to finish
  EXPECT_FALSE(playerLogic->ShadowCheck());
  EXPECT_EQ(ui->Prompts().size(), 1u);
  prompt->currIndex = 11;  // shown in full: taken away
  EXPECT_FALSE(playerLogic->ShadowCheck());
  EXPECT_EQ(ui->Prompts(), (Calls{{"AbsorbtionPrompt", 0}, {"AbsorbtionPrompt", 1}}));
  // Puts the prompt by hand into the state of one that has gone, so another miss must not take it
  // away a second time.
  prompt->display = false;
  prompt->currIndex = 18;
  EXPECT_FALSE(playerLogic->ShadowCheck());
  EXPECT_EQ(ui->Prompts().size(), 2u);
  back();
  // With E already down, a single call both brings the prompt in and answers true.
  playerLogic->mInteract = true;
  EXPECT_TRUE(playerLogic->ShadowCheck());
  EXPECT_EQ(ui->Prompts().back(), (Call{"AbsorbtionPrompt", 0}));

  // Only the entity named "Player" moves the prompt.
  ui->Clear();
  // Hidden first, so that a prompt still showing cannot be the reason for the empty record. The
  // answer itself stays true under the other name.
  prompt->display = false;
  player->mName = "Hero";
  EXPECT_TRUE(playerLogic->ShadowCheck());
  EXPECT_TRUE(ui->Prompts().empty());
}

TEST_F(ShadowTests, ADrainStartsInTheFrameEGoesDown) {
  Scene();
  Guard({-4, 4, 0});
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(CurrentState(), 4);
  // Five frames with the guard on the ray leave one request, because a prompt that is showing is
  // not brought in again.
  EXPECT_EQ(ui->Prompts(), (Calls{{"AbsorbtionPrompt", 0}}));
  // The press is queued as an event and the key is also held during the frame; that one frame has
  // to reach state 5.
  g_s_Input->QueueInputKey(vk::E);
  Frame({vk::E});
  EXPECT_EQ(CurrentState(), 5);  // ABSORBING
  EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), factory().FindEntityByName("Enemy"));
}

// The left button's stretch toggle asks IsInShadow: refused in an object's
// shadow.
TEST_F(ShadowTests, TheStretchToggleReadsIsInShadow) {
  Scene();
  Entity* crate = Crate("Crate", {-4, 4, 0});
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_TRUE(playerLogic->mOnGround);
  ASSERT_TRUE(playerLogic->IsInShadow());
  g_s_Input->QueueInputKey(vk::LButton);
  Frame();
  EXPECT_FALSE(playerLogic->mStretchInput);
  crate->GetComponent<c_Transform>()->mTrans = Vector3f{40, 4, 0};
  // A frame between the move and the next click lets the crate's collider follow its transform, so
  // the toggle is asked outside the shadow.
  Frame();
  ASSERT_FALSE(playerLogic->IsInShadow());
  g_s_Input->QueueInputKey(vk::LButton);
  Frame();
  EXPECT_TRUE(playerLogic->mStretchInput);
}

class FormTests : public ShadowTests {
 protected:
  // The player at the origin; its shadow form at `at` on the floor.
  Entity* FormScene(const Vector3f& at = {6, 0.2f, 0}) {
    // With the light overhead and the form six units from the player by default, an object above
    // one of them is not above the other, so a row shows whose position was tested.
    Scene(component_type::CapsuleCollider, kOverheadLight);
    form = MakeShadowForm(at);
    formLogic = form->GetComponent<c_Logic>();
    g_s_Physics->UpdateColliders();
    return form;
  }
  // The player's current state is read as `type` while `f` runs.
  template <typename F>
  auto InState(int32_t type, F f) {
    // Only the type number of the live state object is swapped, so no state is entered or left.
    // The callable must return a value and must not replace the state machine, because the old
    // number is written back through the same pointer.
    LogicState* s = playerLogic->mStateMachine->mCurrentState;
    const int32_t kept = s->mStateType;
    s->mStateType = type;
    auto result = f();
    s->mStateType = kept;
    return result;
  }
  Entity* form = nullptr;
  c_Logic* formLogic = nullptr;
};

TEST_F(FormTests, IsShadowInShadowTable) {
  struct Case {
    const char* label;
    std::function<void()> build;
    int32_t state;
    bool inShadow;
  };
  const std::vector<Case> cases = {
      {"nothing above the form", [] {}, 4, false},
      {"a guard above the form", [this] { Guard({6, 4, 0}); }, 4, true},
      {"a guard above the player only", [this] { Guard({0, 4, 0}); }, 4, false},
      {"the player's own body above the form", [this] {
         // Moves the form under the player, whose own body is then on the ray and has to be passed
         // over.
         form->GetComponent<c_Transform>()->mTrans = Vector3f{0.2f, 0.1f, 0};
       }, 4, false},
      {"a casting box above the form", [this] { Crate("Crate", {6, 4, 0}); }, 4, true},
      {"a plane above the form", [this] { Plane("Awning", {6, 3, 0}, 1.0f); }, 4, true},
      {"a Stairs box above the form", [this] { Crate("Stairs2", {6, 4, 0}, false); }, 4, true},
      {"climbing a wall", [this] {
         // The guard alone would give true, as in the second row, so the false comes from the
         // climbing flag. The next three rows keep a guard there for the same reason.
         Guard({6, 4, 0});
         form->GetComponent<c_ShadowStretching>()->mIsClimbingWall = true;
       }, 4, false},
      {"the form without a rigid body", [this] {
         Guard({6, 4, 0});
         factory().RemoveComponent(form, form->GetComponent<c_Rigidbody>());
       }, 4, false},
      {"the form without its stretching component", [this] {
         Guard({6, 4, 0});
         factory().RemoveComponent(form, form->GetComponent<c_ShadowStretching>());
       }, 4, false},
      {"the player naming no form", [this] {
         Guard({6, 4, 0});
         player->GetComponent<c_ShadowStretching>()->mShadowEntityId = 9999;
       }, 4, false},
      {"walking: an upper floor box hides the crate above it", [this] {
         // The floor box at y = 2 is met before the crate at y = 6. In state 4 it ends the search
         // without a shadow; in state 7 the ray goes on to the crate.
         Box("Floor", {6, 2, 0}, {1, 0.5f, 1});
         Crate("Crate", {6, 6, 0});
       }, 4, false},
      {"swimming: the floor box is passed over, the crate decides", [this] {
         Box("Floor", {6, 2, 0}, {1, 0.5f, 1});
         Crate("Crate", {6, 6, 0});
       }, 7, true},
      {"swimming: nothing above the floor box", [this] { Box("Floor", {6, 2, 0}, {1, 0.5f, 1}); }, 7,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    FormScene();
    c.build();
    g_s_Physics->UpdateColliders();
    EXPECT_EQ(InState(c.state, [&] { return playerLogic->IsShadowInShadow(); }), c.inShadow);
  }
  // Without any c_ShadowStretching on the player.
  Fresh();
  FormScene();
  Guard({6, 4, 0});
  g_s_Physics->UpdateColliders();
  factory().RemoveComponent(player, player->GetComponent<c_ShadowStretching>());
  EXPECT_FALSE(playerLogic->IsShadowInShadow());
}

TEST_F(FormTests, StretchShadowCheck) {
  FormScene();
  Entity* guard = Guard({6, 4, 0});
  g_s_Physics->UpdateColliders();
  playerLogic->mInteract = true;
  // The guard is in place and E is down, so the state alone makes this false, and the prompt is
  // left alone too.
  EXPECT_FALSE(playerLogic->StretchShadowCheck());  // not stretching
  EXPECT_TRUE(ui->Prompts().empty());
  EXPECT_TRUE(InState(6, [&] { return playerLogic->StretchShadowCheck(); }));
  EXPECT_EQ(formLogic->mAbsorbTarget.Get(), guard);
  // The form's search finds the guard, and the result is handed to the player as well, so both
  // targets have to agree.
  EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), guard);
  EXPECT_EQ(ui->Prompts(), (Calls{{"AbsorbtionPrompt", 0}}));
  playerLogic->mInteract = false;
  EXPECT_FALSE(InState(6, [&] { return playerLogic->StretchShadowCheck(); }));
  // The prompt needs no name here.
  player->mName = "Hero";
  guard->GetComponent<c_Transform>()->mTrans = Vector3f{40, 4, 0};
  g_s_Physics->UpdateColliders();
  prompt->currIndex = 11;
  EXPECT_FALSE(InState(6, [&] { return playerLogic->StretchShadowCheck(); }));
  EXPECT_EQ(ui->Prompts().back(), (Call{"AbsorbtionPrompt", 1}));
  EXPECT_EQ(playerLogic->mAbsorbTarget.Get(), nullptr);
  // A form without logic answers false.
  factory().RemoveComponent(form, formLogic);
  playerLogic->mInteract = true;
  EXPECT_FALSE(InState(6, [&] { return playerLogic->StretchShadowCheck(); }));
}

// An installed hook still answers the checkers' questions.
TEST_F(FormTests, AHookAnswersInsteadOfTheGeometry) {
  FormScene();
  Guard({6, 4, 0});
  g_s_Physics->UpdateColliders();
  ASSERT_TRUE(playerLogic->IsShadowInShadow());
  // The assertion before this shows that the geometry answers true, so the false that follows
  // comes from the hook. The previous hook is kept and put back, or later tests would get this
  // answer too; EXPECT_FALSE does not leave the test on failure, so the restore is still reached.
  const SenseHook previous = SetSenseHook([](SenseTest, c_Logic&) { return false; });
  EXPECT_FALSE(playerLogic->IsShadowInShadow());
  SetSenseHook(previous);
}

}  // namespace
