/*
 * These tests cover the factory that creates, finds, copies and destroys entities and their
 * components. A component starts from a prototype, is filed with the manager of its type, and is
 * attached to an entity; colliders and graphics also take part in the physics tree and the
 * instance groups. Destruction and scene changes are queued and carried out in the factory's
 * Update. The fixture supplies the engine and its systems, whose global pointers the tests use to
 * look at both sides of each step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/s_UI.h"
#include "tests/support/EngineFixture.h"

namespace {

// A shared script environment for the copy tests (an empty reference: no
// state is needed to see who holds it).
LuaRefPtr MakeEnvironment() { return std::make_shared<LuaRef>(); }

// Gives the tests a ready engine and a short way to create an entity in its factory.
class Factory : public test::EngineFixture {
 protected:
  Entity* Make() { return factory().CreateEntity(); }
};

TEST_F(Factory, EntitiesGetIdsNamesAndPositions) {
  for (uint32_t i = 0; i < 3; ++i) {
    Entity* e = Make();
    EXPECT_EQ(e->mID, i);
    EXPECT_EQ(e->mName, "Entity" + std::to_string(i));
    EXPECT_EQ(e->mTag, " ");
    EXPECT_EQ(e->mArchetypeParent, " ");
    EXPECT_TRUE(e->mChangeArcPar);
    // The position id runs two ahead of the entity id: the first entity gets 2 and the third gets
    // 4.
    EXPECT_EQ(e->mPosID, i + 2);
  }
  EXPECT_TRUE(factory().mEntitiesChanged);
}

// The counter is only a starting point. With 5, 6 and 7 taken and the counter at 5, the search
// moves on to 8 and leaves the counter at 9. A taken id below the counter, such as 2, doesn't
// matter.
TEST_F(Factory, CreateEntitySkipsTakenIds) {
  struct Case {
    std::vector<uint32_t> taken;
    uint32_t next;
    uint32_t expected;
  };
  const Case cases[] = {{{5}, 5, 6}, {{5, 6, 7}, 5, 8}, {{2}, 5, 5}, {{}, 0, 0}};
  for (const Case& c : cases) {
    // The map is emptied directly, which is enough here because these entities have no components
    // filed with a manager.
    factory().mEntities.clear();
    for (uint32_t id : c.taken) factory().mEntities.emplace(id, Entity(id));
    factory().mNextEntityID = c.next;
    Entity* e = Make();
    EXPECT_EQ(e->mID, c.expected);
    EXPECT_EQ(factory().mNextEntityID, c.expected + 1);
    // The returned pointer refers to the entity stored in the map, not to a copy, so changes
    // through it last.
    EXPECT_EQ(&factory().mEntities.at(c.expected), e);
  }
}

TEST_F(Factory, DestroyingAnEntityRemovesAllItsComponentsAndNothingElse) {
  Entity* doomed = Make();
  Entity* kept = Make();
  factory().AddComponent(doomed, component_type::Transform, true);
  // A second transform on the same entity: destruction has to work through the whole list of a
  // type, not just its first entry.
  factory().AddComponent(doomed, component_type::Transform, true);
  factory().AddComponent(doomed, component_type::Audio, true);
  auto* keptTransform = static_cast<c_Transform*>(factory().AddComponent(kept, component_type::Transform, true));
  auto* keptAudio = static_cast<c_Audio*>(factory().AddComponent(kept, component_type::Audio, true));
  keptAudio->mFileName = "Kept.wav";
  // Queuing only notes the entity; it and its components remain until Update runs.
  factory().QueueEntityDestroy(doomed->mID, doomed);
  factory().QueueEntityDestroy(doomed->mID, doomed);  // queued twice, destroyed once
  EXPECT_EQ(factory().mPendingDestroy.size(), 1u);
  factory().Update();
  EXPECT_TRUE(factory().mPendingDestroy.empty());
  EXPECT_EQ(factory().mEntities.size(), 1u);
  EXPECT_EQ(g_s_Transform->transformManager.Size(), 1u);
  EXPECT_EQ(g_s_Audio->audioManager.Size(), 1u);
  EXPECT_EQ(kept->GetComponent<c_Transform>(), keptTransform);
  // The surviving component keeps its address and its id still leads to it, although components
  // filed before it were removed.
  EXPECT_EQ(g_s_Transform->transformManager.Get(keptTransform->id), keptTransform);
  EXPECT_EQ(kept->GetComponent<c_Audio>()->mFileName, "Kept.wav");
}

// With no entities the answer is null. Otherwise an absent id gives the entity with the lowest id:
// 5 and 100 both yield 3, even though 7 was stored first. A caller can't take a non-null result as
// proof that the id exists; it has to compare mID.
TEST_F(Factory, GetEntityAnswersTheFirstEntityForAnAbsentId) {
  EXPECT_EQ(factory().GetEntity(0), nullptr);
  factory().mEntities.emplace(7, Entity(7));
  factory().mEntities.emplace(3, Entity(3));
  EXPECT_EQ(factory().GetEntity(7)->mID, 7u);
  EXPECT_EQ(factory().GetEntity(5)->mID, 3u);
  EXPECT_EQ(factory().GetEntity(100)->mID, 3u);
}

TEST_F(Factory, NameAndTagSearches) {
  Make();  // id 0
  Entity& high = factory().mEntities.emplace(7, Entity(7)).first->second;
  high.mName = "Target";
  high.mTag = "Enemy";
  EXPECT_EQ(factory().FindEntityByName("Target"), &high);
  // Names must match in full; a leading part isn't enough.
  EXPECT_EQ(factory().FindEntityByName("Targe"), nullptr);
  EXPECT_EQ(factory().FindEntityByName("Entity1"), nullptr);
  EXPECT_EQ(factory().mEntities.size(), 2u);  // the searches made nothing
  Entity& low = factory().mEntities.emplace(4, Entity(4)).first->second;
  low.mName = "Target";
  low.mTag = "Enemy";
  // Both entities now match. The lower id wins, although 4 was added after 7.
  EXPECT_EQ(factory().FindEntityByName("Target"), &low);
  EXPECT_EQ(factory().FindEntityByNameInMapOrder("Target"), &low);
  EXPECT_EQ(factory().FindEntityByTag("Enemy"), &low);
  EXPECT_EQ(factory().FindEntityByTag("Player"), nullptr);
}

// Three collider kinds enter the tree: box, sphere and capsule. Oriented boxes and planes are
// filed and attached like the rest but stay out of it.
TEST_F(Factory, AddComponentFilesAttachesAndEntersColliderKindsInThePhysicsTree) {
  struct Case {
    int type;
    bool inTree;
  };
  const Case cases[] = {{component_type::AABBCollider, true},  {component_type::SphereCollider, true},
                        {component_type::CapsuleCollider, true}, {component_type::OOBBCollider, false},
                        {component_type::PlaneCollider, false},  {component_type::Rigidbody, false}};
  Entity* e = Make();
  for (const Case& c : cases) {
    ComponentBase* component = factory().AddComponent(e, c.type, true);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetType(), c.type);
    EXPECT_EQ(component->entityID, e->mID);
    EXPECT_EQ(e->fGetComponent(c.type), component);
    EXPECT_EQ(factory().FindManager(c.type)->GetById(component->id.instance_id), component);
    // For the rigidbody the cast gives null, so this also expects the tree to answer false for a
    // null collider.
    EXPECT_EQ(g_s_Physics->mAABBTree.Contains(dynamic_cast<c_Collider*>(component)), c.inTree) << c.type;
  }
  // With addNow false the component is filed nowhere and still attached.
  ComponentBase* loose = factory().AddComponent(e, component_type::Transform, false);
  EXPECT_EQ(g_s_Transform->transformManager.Size(), 0u);
  EXPECT_TRUE(g_s_Transform->transformManager.mPendingList.empty());
  // Removal has to detach a component even when its manager has no record of it.
  factory().RemoveComponent(e, loose);
  EXPECT_EQ(e->fGetComponent(component_type::Transform), nullptr);
}

// Instance groups hold raw pointers to graphics components under a model name. A pointer left
// behind after removal would dangle, and removing the wrong one would make another object vanish
// from its group.
TEST_F(Factory, RenderListRemovalTakesExactlyThisComponentOut) {
  struct Case {
    const char* name;
    int groupSize;
    int removed;           // index in the group, or -1: the component is filed nowhere
    bool groupErased;      // the component's group vanished before the removal
    bool modelChanged;     // the model name changed after filing
  };
  const Case cases[] = {
      {"first", 3, 0, false, false}, {"middle", 3, 1, false, false}, {"last", 3, 2, false, false},
      {"only", 1, 0, false, false},  {"missing list", 2, 0, true, false}, {"changed model", 3, 1, false, true},
      {"never filed", 2, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Components of earlier rounds are still alive, so the groups are emptied to let each case
    // start with its own members.
    g_s_Graphics->ClearInstanceGroups();
    Entity* e = Make();
    std::vector<c_Graphics*> group;
    for (int i = 0; i < c.groupSize; ++i) {
      auto* g = static_cast<c_Graphics*>(factory().AddComponent(e, component_type::Graphics, true));
      g->model.directory = "Crate.fbxmvn";
      g_s_Graphics->AddToInstanceGroup(g);
      group.push_back(g);
    }
    c_Graphics* victim = nullptr;
    if (c.removed < 0) {
      // Known to the graphics manager but in no instance group, so the group must keep both of its
      // members.
      victim = static_cast<c_Graphics*>(factory().AddComponent(e, component_type::Graphics, true));
    } else {
      victim = group[c.removed];
      group.erase(group.begin() + c.removed);
    }
    // The name no longer leads to the group that holds the component. Looking only under
    // "Barrel.fbxmvn" would leave a stale pointer in the "Crate.fbxmvn" group.
    if (c.modelChanged) victim->model.directory = "Barrel.fbxmvn";
    if (c.groupErased) g_s_Graphics->instanceGroups.erase("Crate.fbxmvn");
    factory().RemoveComponent(e, victim);
    if (c.groupErased) {
      // Removal must cope with an absent group and must not create it again by looking it up.
      EXPECT_EQ(g_s_Graphics->instanceGroups.count("Crate.fbxmvn"), 0u);
      continue;
    }
    std::vector<c_Graphics*> left = g_s_Graphics->instanceGroups.at("Crate.fbxmvn");
    // Both sides are sorted by address because the test checks who remains, not in what order.
    std::sort(left.begin(), left.end());
    std::sort(group.begin(), group.end());
    EXPECT_EQ(left, group);
    // The lookup for the changed name must not leave an empty group behind.
    EXPECT_EQ(g_s_Graphics->instanceGroups.count("Barrel.fbxmvn"), 0u);
  }
}

TEST_F(Factory, CreateComponentByNameGivesAPendingUnattachedComponent) {
  auto& transforms = g_s_Transform->transformManager;
  ComponentBase* t = factory().CreateComponentByName("c_Transform", true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetType(), component_type::Transform);
  EXPECT_EQ(t->entityID, 0u);
  // A pending component has no manager id yet. Its entityID of 0 doesn't mean that it belongs to
  // entity 0, since nothing has attached it.
  EXPECT_FALSE(t->id.type_id_is_set);
  ASSERT_EQ(transforms.mPendingList.size(), 1u);
  EXPECT_EQ(transforms.mPendingList[0], t);
  EXPECT_EQ(transforms.Size(), 0u);
  // A part of a name selects the first prototype containing it.
  ComponentBase* box = factory().CreateComponentByName("AABB", true);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetType(), component_type::AABBCollider);
  ComponentBase* record = factory().CreateComponentByName("c_Audio", false);
  EXPECT_TRUE(g_s_Audio->audioManager.mPendingList.empty());
  // With false the component enters no list, so the caller owns it and has to delete it.
  delete record;
  EXPECT_EQ(factory().CreateComponentByName("c_Nothing", true), nullptr);
}

// Order matters because a search by part of a name stops at the first match, so reordering
// registrations can change which component such a search returns.
TEST_F(Factory, PrototypesComeInRegistrationOrderWithTheirSystemIds) {
  struct Row {
    unsigned type;
    const char* name;
    int registeredId;
  };
  // Each row holds the type key, the name and the id of the system the prototype was registered
  // with. The UI component carries 9, the graphics system's id, not the 10 of the UI system.
  const Row rows[] = {{0, "c_Graphics", 9},        {11, "c_SkyBox", 9},          {2, "c_Camera", 9},
                      {15, "c_BaseLight", 9},      {20, "c_UI", 9},              {1, "c_Transform", 2},
                      {3, "c_Lua", 4},             {4, "", 5},                   {5, "c_AABBCollider", 5},
                      {7, "c_OOBBCollider", 5},    {8, "c_PlaneCollider", 5},    {6, "c_CapsuleCollider", 5},
                      {9, "c_SphereCollider", 5},  {10, "c_Rigidbody", 5},       {12, "c_Logic", 3},
                      {13, "c_Input", 1},          {14, "c_Audio", 6},           {16, "c_Pathfinding", 3},
                      {19, "c_ShadowStretching", 3}};
  ASSERT_EQ(factory().mPrototypes.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& [type, prototype] = factory().mPrototypes[i];
    EXPECT_EQ(type, rows[i].type);
    EXPECT_EQ(prototype->fGetName(), rows[i].name);
    EXPECT_EQ(prototype->GetRegisteredId(), rows[i].registeredId) << rows[i].name;
  }
  // The collider prototype's class answers 99; no component reports 4.
  EXPECT_EQ(factory().FindPrototype(4)->GetType(), component_type::None);
  // Type 17 isn't registered, and the answer for it is null, not some other prototype.
  EXPECT_EQ(factory().FindPrototype(17), nullptr);
}

// There are 18 managers against 19 prototypes: the general collider, type 4, has a prototype but
// no manager, so it can't be filed.
TEST_F(Factory, EveryManagerIsRegisteredUnderItsType) {
  const unsigned types[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20};
  ASSERT_EQ(factory().mManagers.size(), std::size(types));
  for (unsigned type : types) {
    BaseManager* m = factory().FindManager(type);
    ASSERT_NE(m, nullptr) << type;
    EXPECT_EQ(m->GetManagerId(), static_cast<int>(type));
    Entity* e = Make();
    ComponentBase* c = m->Create(e->mID, false, true);
    EXPECT_EQ(c->GetType(), static_cast<int>(type));
    // A component made by its manager gets its type id at once, unlike a pending one, where
    // type_id_is_set is still false.
    EXPECT_EQ(c->id.type_id, type);
    EXPECT_TRUE(c->id.type_id_is_set);
  }
  EXPECT_EQ(factory().FindManager(4), nullptr);
}

// Prototypes are compared by address. Equal names would not be enough, because a replaced
// prototype would look the same while older pointers to it went bad.
TEST_F(Factory, RegisteringTwiceKeepsTheFirstPrototypes) {
  std::vector<ComponentBase*> before;
  for (auto& [type, prototype] : factory().mPrototypes) before.push_back(prototype);
  ::testing::internal::CaptureStdout();
  factory().RegisterPrototypes();
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::string expected;
  // One message per type, in the order of the first registration, so the second run visits the
  // types in the same sequence.
  for (unsigned type : {0, 11, 2, 15, 20, 1, 3, 4, 5, 7, 8, 6, 9, 10, 12, 13, 14, 16, 19}) {
    expected += "Component " + std::to_string(type) + "was registered before\n";
  }
  EXPECT_EQ(out, expected);
  std::vector<ComponentBase*> after;
  for (auto& [type, prototype] : factory().mPrototypes) after.push_back(prototype);
  EXPECT_EQ(after, before);
}

// Three calls fail for want of a manager: adding type 17, removing a component of type 99, and
// creating a graphics component after its manager was forgotten. Each records one assertion and
// returns without further effect.
TEST_F(Factory, MissingManagersAreAssertionsWithTheirLines) {
  test::AssertionRecorder recorder;
  Entity* e = Make();
  EXPECT_EQ(factory().AddComponent(e, 17, true), nullptr);
  c_Collider plain;  // answers 99: no manager
  e->AttachComponent(&plain);
  factory().RemoveComponent(e, &plain);
  EXPECT_EQ(e->fGetComponent(component_type::None), &plain);  // nothing was done
  // The prototype is still registered, so the name is found and the call gets as far as looking
  // for the manager.
  factory().ForgetManager(&g_s_Graphics->graphicsManager);
  EXPECT_EQ(factory().CreateComponentByName("c_Graphics", true), nullptr);
  // The entries appear in call order. They contain source positions, so they change together with
  // the numbers reported by the factory's assertions.
  EXPECT_EQ(recorder.Failures(),
            (std::vector<std::string>{"0|FactoryBase|186", "0|FactoryBase|242", "0|FactoryBase|473"}));
  // The failed removal left this stack object attached, so it is taken off before it goes out of
  // scope.
  e->DetachComponent(&plain);
}

// Builds one entity with 11 components, gives their fields values that differ from the defaults,
// and copies it. A field that matches the source was copied; one that shows the default was left
// out by that component's copy rule.
TEST_F(Factory, InstantiateArchetypeAppliesEachCopyRule) {
  Entity* player = Make();
  player->mName = "Player";
  auto* t = static_cast<c_Transform*>(factory().AddComponent(player, component_type::Transform, true));
  // Used purely as link targets; no manager files them and they belong to no entity.
  c_Transform parent, child;
  t->mParent = &parent;
  t->mChildren.push_back(&child);
  t->mTrans = Vector3f{1, 2, 3};

  auto* box = static_cast<c_AABBCollider*>(factory().AddComponent(player, component_type::AABBCollider, true));
  box->offset = Vector3f{0, 1, 0};
  box->isTrigger = true;
  box->colliderTag = 3;
  box->mExtents = Vector3f{2, 2, 2};
  box->mAABB = AABB::FromCorners(Vector3f{-2, -2, -2}, Vector3f{2, 2, 2});
  auto* sphere = static_cast<c_SphereCollider*>(factory().AddComponent(player, component_type::SphereCollider, true));
  sphere->offset = Vector3f{5, 5, 5};
  sphere->mRadius = 3.0f;
  auto* oriented = static_cast<c_OOBBCollider*>(factory().AddComponent(player, component_type::OOBBCollider, true));
  oriented->mAABB = AABB::FromCorners(Vector3f{-1, -1, -1}, Vector3f{1, 1, 1});
  oriented->mExtents = Vector3f{4, 4, 4};
  auto* body = static_cast<c_Rigidbody*>(factory().AddComponent(player, component_type::Rigidbody, true));
  body->mMass = 3.0f;
  body->mVelocity = Vector3f{1, 0, 0};
  body->mSecondLayerResolve = Vector3f{9, 9, 9};
  // The source pair is linked by hand in both directions. The copy must end up linked to its own
  // box, never to this one.
  body->mCollider = box;
  box->mRigidbody = body;
  auto* logic = static_cast<c_Logic*>(factory().AddComponent(player, component_type::Logic, true));
  logic->type = 1;
  auto* lua = static_cast<c_Lua*>(factory().AddComponent(player, component_type::Lua, true));
  lua->mLuaFilePath = "Assets/Lua/test.lua";
  lua->mError = true;
  lua->mScriptEnvironment = MakeEnvironment();
  auto* audio = static_cast<c_Audio*>(factory().AddComponent(player, component_type::Audio, true));
  audio->mFileName = "Step.wav";
  audio->mVolume = 0.25f;
  auto* ui = static_cast<c_UI*>(factory().AddComponent(player, component_type::UI, true));
  ui->message = "Hello";
  auto* shadow = static_cast<c_ShadowStretching*>(factory().AddComponent(player, component_type::ShadowStretching, true));
  shadow->mEdge = {Vector3f{1, 0, 0}, Vector3f{2, 0, 0}};
  shadow->mIsShadow = true;
  auto* path = static_cast<c_Pathfinding*>(factory().AddComponent(player, component_type::Pathfinding, true));
  path->req.goal = Vector3f{4, 0, 4};
  path->navmeshID = 2;

  Entity* copy = factory().InstantiateArchetype(player);
  ASSERT_NE(copy, player);
  // The copy gets a fresh name from its own id; "Player" isn't carried over.
  EXPECT_EQ(copy->mName, "Entity" + std::to_string(copy->mID));
  size_t count = 0;
  for (auto& [type, list] : copy->mComponents) {
    for (ComponentBase* c : list) {
      ++count;
      EXPECT_EQ(c->entityID, copy->mID);
      // Finding each component by its instance id shows that the copies were filed with their
      // managers, not just attached.
      EXPECT_EQ(factory().FindManager(type)->GetById(c->id.instance_id), c) << "filed: " << type;
    }
  }
  EXPECT_EQ(count, 11u);

  auto* t2 = copy->GetComponent<c_Transform>();
  // The pointers are taken over as they are. The parent and child themselves are not cloned.
  EXPECT_EQ(t2->mParent, &parent);  // shares the parent and the child list
  EXPECT_EQ(t2->mChildren, std::vector<c_Transform*>{&child});
  EXPECT_EQ(t2->mTrans, t->mTrans);

  auto* box2 = copy->GetComponent<c_AABBCollider>();
  EXPECT_EQ(box2->offset, Vector3f(0, 1, 0));  // the box kind alone copies the offset
  // The trigger flag and the tag fall back to their defaults, so the source's true and 3 become
  // false and 1.
  EXPECT_FALSE(box2->isTrigger);
  EXPECT_EQ(box2->colliderTag, 1);
  EXPECT_EQ(box2->mExtents, Vector3f(2, 2, 2));
  // Copies start unlinked; the body's Init (it comes after the colliders)
  // links it with the entity's first collider.
  auto* body2 = copy->GetComponent<c_Rigidbody>();
  EXPECT_EQ(box2->mRigidbody, body2);
  // Fatal on failure, because the next line follows the leaf.
  ASSERT_TRUE(g_s_Physics->mAABBTree.Contains(box2));
  // The leaf's upper corner equals that of the source box. The copied offset of (0, 1, 0) is not
  // added, which would have given a height of 3.
  EXPECT_EQ(g_s_Physics->mAABBTree.LeafOf(box2)->aabb.upper, Vector3f(2, 2, 2));

  auto* sphere2 = static_cast<c_SphereCollider*>(copy->fGetComponent(component_type::SphereCollider));
  // The source offset was (5, 5, 5); for a sphere the radius is copied but the offset starts at
  // zero.
  EXPECT_EQ(sphere2->offset, Vector3f(0, 0, 0));
  EXPECT_EQ(sphere2->mRadius, 3.0f);
  EXPECT_TRUE(g_s_Physics->mAABBTree.Contains(sphere2));

  auto* oriented2 = static_cast<c_OOBBCollider*>(copy->fGetComponent(component_type::OOBBCollider));
  EXPECT_EQ(oriented2->mExtents, Vector3f(4, 4, 4));
  EXPECT_EQ(oriented2->mAABB.upper, Vector3f(0, 0, 0));  // its box is not copied
  EXPECT_FALSE(g_s_Physics->mAABBTree.Contains(oriented2));

  EXPECT_EQ(body2->mMass, 3.0f);
  EXPECT_EQ(body2->mVelocity, Vector3f(1, 0, 0));
  // A working value of collision handling starts from zero in the copy, while mass and velocity
  // carry over.
  EXPECT_EQ(body2->mSecondLayerResolve, Vector3f(0, 0, 0));
  // The copy has three colliders. The box is chosen because the search for any collider tries
  // boxes first.
  EXPECT_EQ(body2->mCollider, box2);

  EXPECT_EQ(copy->GetComponent<c_Logic>()->type, 1);

  auto* lua2 = copy->GetComponent<c_Lua>();
  EXPECT_EQ(lua2->mLuaFilePath, "Assets/Lua/test.lua");
  EXPECT_TRUE(lua2->mError);
  EXPECT_EQ(lua2->mScriptEnvironment, lua->mScriptEnvironment);
  // Source and copy hold the same environment, not two equal ones, so a variable set by one script
  // instance is visible to the other.
  EXPECT_EQ(lua->mScriptEnvironment.use_count(), 2);

  auto* audio2 = copy->GetComponent<c_Audio>();
  EXPECT_EQ(audio2->mFileName, "Step.wav");
  EXPECT_EQ(audio2->mVolume, 0.25f);
  EXPECT_EQ(copy->GetUIComponent()->message, "Hello");
  auto* shadow2 = copy->GetComponent<c_ShadowStretching>();
  EXPECT_EQ(shadow2->mEdge, shadow->mEdge);
  EXPECT_TRUE(shadow2->mIsShadow);
  auto* path2 = static_cast<c_Pathfinding*>(copy->fGetComponent(component_type::Pathfinding));
  EXPECT_EQ(path2->req.goal, Vector3f(4, 0, 4));
  EXPECT_EQ(path2->navmeshID, 2);

  // The clone of a script shares the environment until the last holder goes.
  std::weak_ptr<LuaRef> environment = lua->mScriptEnvironment;
  // A weak pointer doesn't count as a holder. The count goes from 2 to 1 here and to 0 with the
  // next removal, which is when the environment is freed.
  factory().RemoveComponent(player, lua);
  EXPECT_FALSE(environment.expired());
  factory().RemoveComponent(copy, lua2);
  EXPECT_TRUE(environment.expired());
}

// Both transforms have instance id 0. A copy that looked up its source in the manager by id would
// find the live one and yield (9, 9, 9); the source has to be the component attached to the
// record.
TEST_F(Factory, InstantiatingAnArchetypeRecordCopiesTheRecordsOwnComponent) {
  // A live transform holds instance id 0 ...
  auto* live = static_cast<c_Transform*>(factory().AddComponent(Make(), component_type::Transform, true));
  live->mTrans = Vector3f{9, 9, 9};
  // ... and so does the record's transform, which no manager filed.
  Entity record;
  auto* own = static_cast<c_Transform*>(factory().CreateComponentByName("c_Transform", false));
  own->mTrans = Vector3f{1, 1, 1};
  record.AttachComponent(own);
  // Makes sure that the ids really collide; otherwise the test would pass without proving
  // anything.
  ASSERT_EQ(own->id.instance_id, live->id.instance_id);
  Entity* placed = factory().InstantiateArchetype(&record);
  EXPECT_EQ(placed->GetComponent<c_Transform>()->mTrans, Vector3f(1, 1, 1));
  // No manager knows this component, so the test has to free it.
  delete own;
}

// Records the number of entities when the post-load step runs.
class CountingSystem : public SystemBase {
 public:
  explicit CountingSystem(std::vector<std::string>& journal) : mJournal(journal) {}
  std::string GetName() override { return "Counting"; }
  void PostSceneLoad() override {
    // The count at this moment shows whether the old entities were gone before the new scene was
    // announced.
    mJournal.push_back("PostSceneLoad " + std::to_string(g_Engine->factory.mEntities.size()));
  }
  void OnSceneStart() override { mJournal.push_back("OnSceneStart"); }

 private:
  std::vector<std::string>& mJournal;
};

TEST_F(Factory, ASceneChangeDestroysTheOldSceneBeforeTheLoad) {
  std::vector<std::string> journal;
  // Id 11 follows the ids 0 to 10 of the engine's own systems, so it replaces none of them. The
  // manager takes ownership.
  engine.systemManager.AddSystem(11, new CountingSystem(journal));
  for (int i = 0; i < 3; ++i) factory().AddComponent(Make(), component_type::Transform, true);
  // The call only queues the work: the three entities are marked for destruction, and the load
  // waits for the factory's next Update.
  Serializer::ChangeScene("Next.txt", true);
  EXPECT_EQ(factory().mPendingDestroy.size(), 3u);
  EXPECT_EQ(factory().mEntities.size(), 3u);  // still there for the rest of the frame
  factory().Update();
  // A count of 0 proves the order. Loading first would report the old entities as well, and the
  // pending destruction could then run against the newly loaded scene.
  EXPECT_EQ(journal, (std::vector<std::string>{"PostSceneLoad 0", "OnSceneStart"}));
  EXPECT_EQ(g_s_Transform->transformManager.Size(), 0u);
  EXPECT_EQ(engine.mCurrentScene, "Next.txt");
}

}  // namespace
