// EntityRef and ComponentRef: resolved at each use, null once the target is
// gone or replaced, never dangling (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "tests/support/SerializerFixture.h"

namespace {

class ObjectRefs : public sertest::SerializerTest {
 protected:
  Entity* NewEntity(const std::string& name) {
    Entity* e = factory().CreateEntity();
    e->mName = name;
    Add<c_Transform>(e);
    Add<c_Logic>(e);
    return e;
  }
  void Destroy(Entity* e) {
    factory().QueueEntityDestroy(e->mID, e);
    factory().Update();
  }
};

// What still resolves after the change.
enum class Left { Both, EntityOnly, Nothing };

// What happens to the target between making the references and reading
// them; the change may point `e` at a newcomer.
struct Case {
  const char* name;
  std::function<void(Entity*& e)> change;
  Left left;
};

TEST_F(ObjectRefs, SceneTargets) {
  const Case cases[] = {
      {"alive", [](Entity*&) {}, Left::Both},
      {"destroyed", [this](Entity*& e) { Destroy(e); }, Left::Nothing},
      {"destroyed and another filed under the same ids",
       [this](Entity*& e) {
         const uint32_t id = e->mID;
         Destroy(e);
         factory().ClearAllManagers();  // component ids restart at 0
         factory().mNextEntityID = id;
         Entity* other = NewEntity("Other");
         ASSERT_EQ(other->mID, id);
         e = other;
       },
       Left::Nothing},
      {"the component alone removed",
       [this](Entity*& e) {
         factory().RemoveComponent(e, e->GetComponent<c_Logic>());
         Add<c_Logic>(e);
       },
       Left::EntityOnly},
      {"across a level load",
       [this](Entity*& e) {
         Serializer::SerializeScene("Refs.txt", false);
         Serializer::SerializeScene("Refs.txt", true);
         e = Named("Target");
         ASSERT_NE(e, nullptr);
       },
       Left::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    factory().mEntities.clear();
    factory().ClearAllManagers();
    factory().Init();
    NewEntity("Before");
    Entity* target = NewEntity("Target");
    c_Logic* logic = target->GetComponent<c_Logic>();

    EntityRef entityRef = target;
    ComponentRef<c_Logic> logicRef = logic;
    // A holder and its copy: the copy names the same target.
    c_UI holder;
    holder.mAttachedEntity = target;
    const c_UI copy(holder);

    Entity* now = target;
    c.change(now);
    if (c.left == Left::Both) {
      EXPECT_EQ(entityRef.Get(), target);
      EXPECT_EQ(logicRef.Get(), logic);
      EXPECT_EQ(copy.mAttachedEntity.Get(), target);
    } else if (c.left == Left::EntityOnly) {
      EXPECT_EQ(entityRef.Get(), target);
      EXPECT_EQ(logicRef.Get(), nullptr);
      EXPECT_NE(target->GetComponent<c_Logic>(), nullptr);  // a new one in its place
    } else {
      EXPECT_EQ(entityRef.Get(), nullptr);
      EXPECT_EQ(logicRef.Get(), nullptr);
      EXPECT_EQ(holder.mAttachedEntity.Get(), nullptr);
      EXPECT_EQ(copy.mAttachedEntity.Get(), nullptr);
      // A reference made afresh names the newcomer.
      if (now != target) {
        EXPECT_EQ(EntityRef(now).Get(), now);
      }
    }
    EXPECT_TRUE(entityRef.IsSet() && logicRef.IsSet());
  }
}

TEST_F(ObjectRefs, AnArchetypeRecordOutsideTheFactory) {
  auto record = std::make_unique<ArchetypeRecord>();
  record->mName = "Door";
  // A scene entity under the record's id (0) is never taken for it.
  Entity* scene = NewEntity("Scene");
  ASSERT_EQ(scene->mID, record->mID);

  EntityRef ref = record.get();
  EXPECT_TRUE(ref.IsDetached());
  EXPECT_EQ(ref.Get(), record.get());
  EXPECT_EQ(EntityRef(scene).Get(), scene);
  EXPECT_NE(EntityRef(scene), ref);

  const EntityRef copy = ref;
  record.reset();
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(EntityRef(scene).Get(), scene);
}

TEST_F(ObjectRefs, EmptyReferencesAndEntitiesOfNoRegistry) {
  EntityRef none;
  ComponentRef<c_Logic> noLogic = nullptr;
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_EQ(noLogic.Get(), nullptr);
  EXPECT_FALSE(none || noLogic);
  // An entity neither in the factory nor an archetype record gives an empty
  // reference, and so does a component filed in no manager.
  Entity loose;
  c_Logic unfiled;
  EXPECT_FALSE(EntityRef(&loose).IsSet());
  EXPECT_EQ(ComponentRef<c_Logic>(&unfiled).Get(), nullptr);
  // Without an engine nothing resolves.
  Entity* e = NewEntity("E");
  EntityRef ref = e;
  g_Engine = nullptr;
  EXPECT_EQ(ref.Get(), nullptr);
  g_Engine = &engine;
  EXPECT_EQ(ref.Get(), e);
}

}  // namespace
