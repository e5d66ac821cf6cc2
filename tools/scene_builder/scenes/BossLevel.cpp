// "BossLevel.txt": the fight. A walled arena 30 by 30. The boss hovers at
// the north, inside its shield, with its missiles, its bomb and its two
// electric fields (hidden until used); three pillars feed the shield, one
// in each of the west, east and south-west corners; crates as tall as the
// player give cover from the missiles (which break them), and two raised
// ledges, two stairs up from the floor, stand above the electric field's
// reach. Switch every pillar off with E, drain the fallen boss from its
// shadow, then leave through the exit behind it.
#include "tools/scene_builder/Scenes.h"
#include "tools/scene_builder/scenes/LevelParts.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace scene_builder {

namespace {

constexpr float kBossX = 0, kBossY = 2.5f, kBossZ = -8;
// Where missiles wait between volleys.
const Vector3f kParked{-100, 15, 100};

void Hidden(SceneBuilder& b, Entity& e) { b.Set(*e.GetComponent<c_Graphics>(), "isActive", false); }

Entity& Boss(SceneBuilder& b) {
  const Vector3f at{kBossX, kBossY, kBossZ};
  Entity& e = b.Empty("Boss", "Boss", at);
  b.SetTransform(e, at, {1.5f, 1.5f, 1.5f});
  c_CapsuleCollider& capsule = b.Add<c_CapsuleCollider>(e);
  b.Set(capsule, "mRadius", 0.75f);
  b.Set(capsule, "mHeight", 0.7f);
  Body(b, e, false);
  b.Add<c_Audio>(e);
  c_Graphics& graphics = b.Add<c_Graphics>(e);
  b.Set(graphics, "model.directory", std::string("Boss.fbxanim"));
  b.Set(graphics, "material[]", int32_t{2});
  b.Set(graphics, "material[0]/DiffuseTexture/path", std::string("BossArmour_diff.dds"));
  b.Set(graphics, "material[1]/DiffuseTexture/path", std::string("BossCore_diff.dds"));
  // It casts no shadow until it is stunned and falls.
  b.Set(graphics, "haveShadow", false);
  b.Set(b.Logic(e, "BOSS"), "mHealth", int32_t{1});
  return e;
}

void Shield(SceneBuilder& b) {
  const Vector3f at{kBossX, kBossY, kBossZ};
  Entity& e = b.Prop("BossShield", "BossShield", at, {4.4f, 4.4f, 4.4f}, {}, "PylonActive_diff.dds");
  c_Graphics& graphics = *e.GetComponent<c_Graphics>();
  b.Set(graphics, "model.directory", std::string("sphere.fbxmvn"));
  b.Set(graphics, "transparency", 0.35f);
  b.Set(graphics, "haveShadow", false);
  SphereTrigger(b, e, 2.2f);
  b.Logic(e, "BOSSSHIELD");
}

void Missile(SceneBuilder& b, int n) {
  Entity& e = b.Prop("BossMissile" + std::to_string(n), "BossMissile", kParked, {0.6f, 0.6f, 0.6f}, {},
                     "BossCore_diff.dds");
  b.Set(*e.GetComponent<c_Graphics>(), "model.directory", std::string("sphere.fbxmvn"));
  Hidden(b, e);
  SphereTrigger(b, e, 0.6f);
  Body(b, e, false);
  b.Add<c_Audio>(e);
  b.Logic(e, "BOSSMISSILE");
}

void Bomb(SceneBuilder& b) {
  // Rolls at the boss's height, which brings it to the pillars and the
  // player.
  Entity& e = b.Prop("BossBomb", "BossBomb", {kParked.x, kBossY, kParked.z}, {1, 1, 1}, {}, "BossArmour_diff.dds");
  b.Set(*e.GetComponent<c_Graphics>(), "model.directory", std::string("sphere.fbxmvn"));
  Hidden(b, e);
  SphereTrigger(b, e, 1.6f);
  Body(b, e, false);
  b.Add<c_Audio>(e);
  b.Logic(e, "BOSSROLLINGBOMB");
}

// The shock's band is 2.727 high around the field's centre, and it counts
// the player 3.8 tall around its own: with the field on the floor, a player
// is clear of it with its centre above 3.31, which standing on a ledge top
// of 2.6 gives (3.575).
void Fields(SceneBuilder& b) {
  Entity& shock = b.Prop("ElectricField", "ElectricField", {0, 0.05f, 0}, {29, 0.1f, 29}, {}, "PylonActive_diff.dds");
  b.Set(*shock.GetComponent<c_Graphics>(), "transparency", 0.4f);
  Hidden(b, shock);
  Entity& charge = b.Prop("ElectricChargeUpField", "ElectricChargeUpField", {kBossX, 0.05f, kBossZ}, {6, 0.1f, 6},
                          {}, "PylonActive_diff.dds");
  b.Set(*charge.GetComponent<c_Graphics>(), "transparency", 0.5f);
  Hidden(b, charge);
}

// A ledge 4 by 4 around (x, z) with its top at 2.6, and two stairs of a
// third of that each on its north side, a jump apiece.
void Ledge(SceneBuilder& b, float x, float z) {
  Platform(b, {x, 0.435f, z - 4.25f}, {4, 0.87f, 1.5f});
  Platform(b, {x, 0.865f, z - 2.75f}, {4, 1.73f, 1.5f});
  Platform(b, {x, 1.3f, z}, {4, 2.6f, 4});
}

}  // namespace

void BuildBossLevel(SceneBuilder& b) {
  WriteLevelArchetypes(b);

  Player(b, 0, 12, 180);
  Floor(b, {0, -0.25f, 0}, {30, 0.5f, 30});
  Wall(b, {0, 2.5f, -15.5f}, {31, 5, 1});
  Wall(b, {0, 2.5f, 15.5f}, {31, 5, 1});
  Wall(b, {-15.5f, 2.5f, 0}, {1, 5, 30});
  Wall(b, {15.5f, 2.5f, 0}, {1, 5, 30});

  Boss(b);
  Shield(b);
  for (int n = 1; n <= 3; ++n) Missile(b, n);
  Bomb(b);
  Fields(b);

  Place(b, archetype::kPillar, "Pillar1", {-12, 1.5f, -6});
  Place(b, archetype::kPillar, "Pillar2", {12, 1.5f, -6});
  Place(b, archetype::kPillar, "Pillar3", {-12, 1.5f, 10});
  Crate(b, "Crate1", {-5, 1.1f, 4}, {1.5f, 2.2f, 1.5f});
  Crate(b, "Crate2", {5, 1.1f, 4}, {1.5f, 2.2f, 1.5f});
  Crate(b, "Crate3", {-8, 1.1f, -2}, {1.5f, 2.2f, 1.5f});
  Crate(b, "Crate4", {8, 1.1f, -2}, {1.5f, 2.2f, 1.5f});
  Ledge(b, 11, 11);
  Ledge(b, -6, 12);

  // The boss's voice waits while this element writes a message.
  c_UI& dialogue = b.Text("Dialogue", "Dialogue", 3, " ", {0, -0.8f, 0}, 0.8f);
  b.engine().factory.GetEntity(dialogue.entityID)->mTag = "Dialogue";

  FinishLevel(b, -13.5f, 6, 22);
}

}  // namespace scene_builder
