/*
 * These tests check how an Entity files components by type and finds them again. AttachComponent
 * appends to the list of the component's type and stamps the entity's id on it; DetachComponent
 * takes it out and drops a list that becomes empty. Lookups then answer the first entry of a type,
 * a whole list, or colliders gathered across several types. The entity holds plain pointers, and
 * the tests own the components themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"

namespace {

// Maps one letter to a collider, so that a mix can be written as a short string. An unknown letter
// gives null.
std::unique_ptr<ComponentBase> MakeCollider(char kind) {
  switch (kind) {
    case 'A': return std::make_unique<c_AABBCollider>();
    case 'C': return std::make_unique<c_CapsuleCollider>();
    case 'O': return std::make_unique<c_OOBBCollider>();
    case 'S': return std::make_unique<c_SphereCollider>();
    case 'P': return std::make_unique<c_PlaneCollider>();
  }
  return nullptr;
}

// One row of the table. Positions are written as single digits, which limits a mix to ten
// colliders.
struct ColliderMix {
  std::string attached;    // kinds in attach order
  int anyCollider;         // index into `attached` of fGetComponent(4), -1 for null
  std::string colliders;   // GetColliders, as indices into `attached`
};

// Type 4 stands for any collider and is answered by searching the concrete types in a fixed order,
// not in attach order. For "PPA" the box at index 2 is found first, then GetColliders adds the
// planes 0 and 1, giving "201".
TEST(Entity, ColliderLookupsOverMixes) {
  const ColliderMix cases[] = {
      {"SA", 1, "10"},      // box before sphere in both lookups
      {"O", 0, ""},         // an oriented box is "any collider" but not collected
      {"", -1, ""},
      {"PC", 1, "10"},      // capsule first for type 4; capsule before plane in the list
      {"SO", 1, "0"},       // oriented box (7) comes before the sphere (9) for type 4
      {"PPA", 2, "201"},    // each type's list in attach order
      {"ASCPO", 2, "0123"},
      {"P", 0, "0"},
  };
  for (const ColliderMix& c : cases) {
    SCOPED_TRACE(c.attached);
    Entity e(3);
    // Declared after the entity and therefore destroyed before it; the detach loop below leaves no
    // pointers to freed colliders behind.
    std::vector<std::unique_ptr<ComponentBase>> owned;
    for (char kind : c.attached) {
      owned.push_back(MakeCollider(kind));
      e.AttachComponent(owned.back().get());
    }
    ComponentBase* expected = c.anyCollider < 0 ? nullptr : owned[c.anyCollider].get();
    EXPECT_EQ(e.fGetComponent(component_type::Collider), expected);
    std::deque<ComponentBase*> want;
    // Turns a digit character into its index, so '2' becomes 2.
    for (char index : c.colliders) want.push_back(owned[index - '0'].get());
    EXPECT_EQ(e.GetColliders(), want);
    for (auto& component : owned) e.DetachComponent(component.get());
    EXPECT_TRUE(e.mComponents.empty());
  }
}

TEST(Entity, AttachAndDetachKeepOrderAndDropEmptiedTypes) {
  Entity e(12);
  EXPECT_EQ(e.mName, "Entity12");
  c_Audio first, second;
  e.AttachComponent(&first);
  e.AttachComponent(&second);
  EXPECT_EQ(first.entityID, 12u);
  EXPECT_EQ(e.fGetComponent(component_type::Audio), &first);
  EXPECT_TRUE(e.DetachComponent(&first));
  EXPECT_EQ(e.fGetComponent(component_type::Audio), &second);
  // A second detach of the same component finds nothing and reports false, while the list still
  // holds the other one.
  EXPECT_FALSE(e.DetachComponent(&first));
  EXPECT_TRUE(e.DetachComponent(&second));
  EXPECT_EQ(e.mComponents.count(component_type::Audio), 0u);
}

// The list lookups insert the missing type into the map, so asking changes mComponents. A present
// but empty list must therefore be handled as "none" by the single-component lookups.
TEST(Entity, ListLookupsMakeAnEmptyEntryButTypedLookupsStayNull) {
  Entity e;
  EXPECT_EQ(e.mName, " ");
  EXPECT_TRUE(e.fGetComponents(component_type::Logic).empty());
  EXPECT_EQ(e.mComponents.count(component_type::Logic), 1u);
  EXPECT_EQ(e.GetComponent<c_Logic>(), nullptr);
  EXPECT_EQ(e.fGetComponent(component_type::Logic), nullptr);
  EXPECT_TRUE(e.GetComponentList(component_type::Camera).empty());
  EXPECT_EQ(e.mComponents.count(component_type::Camera), 1u);
  EXPECT_EQ(e.fGetEntityID(), e.fGetEntityIDUint());
}

TEST(Entity, TypedLookupsAnswerTheFirstOfTheirType) {
  Entity e(1);
  c_Graphics g;
  c_Transform t;
  c_Camera cam;
  c_Lua lua;
  c_AABBCollider box;
  c_Rigidbody body;
  c_Logic logic;
  c_Audio audio;
  c_DirLight light;  // filed under the base light's type
  c_ShadowStretching shadow;
  c_UI ui, ui2;
  // The element type is spelled out because the pointers have different types and none could be
  // deduced from the braces.
  for (ComponentBase* c : std::initializer_list<ComponentBase*>{&g, &t, &cam, &lua, &box, &body, &logic, &audio,
                                                               &light, &shadow, &ui, &ui2}) {
    e.AttachComponent(c);
  }
  EXPECT_EQ(e.GetComponent<c_Graphics>(), &g);
  EXPECT_EQ(e.GetComponent<c_Transform>(), &t);
  EXPECT_EQ(e.GetComponent<c_Camera>(), &cam);
  EXPECT_EQ(e.GetComponent<c_Lua>(), &lua);
  EXPECT_EQ(e.GetComponent<c_AABBCollider>(), &box);
  EXPECT_EQ(e.GetComponent<c_Rigidbody>(), &body);
  EXPECT_EQ(e.GetComponent<c_Logic>(), &logic);
  EXPECT_EQ(e.GetComponent<c_Audio>(), &audio);
  // A directional light has no type of its own here, so it is found by asking for the base light.
  EXPECT_EQ(e.GetComponent<c_BaseLight>(), &light);
  EXPECT_EQ(e.GetComponent<c_ShadowStretching>(), &shadow);
  // Two UI components are attached; the one attached first is the answer.
  EXPECT_EQ(e.GetUIComponent(), &ui);
  EXPECT_EQ(e.fGetTag(), " ");
}

}  // namespace
