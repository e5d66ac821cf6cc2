// Archetype files: written from a scene entity or from a detached record,
// read back detached or into the scene, and the files and entities that do
// not fit the shape of an archetype.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/SerializerFixture.h"

namespace {

using sertest::kTypes;
using sertest::ReadFile;
using sertest::Record;
using sertest::WriteFile;
namespace err = xcore::textfile::err;

// The name is appended as it is, so callers give the ".arcmvn" ending themselves and may add a
// subfolder, as in "props/Door.arcmvn".
std::string ArchetypeFile(const std::string& name) { return "Assets/Serialization/Archetypes/" + name; }

// One entity record: the entity rows, then `rows`.
std::string EntityRecord(const std::string& name, unsigned posId, const std::vector<std::string>& rows) {
  // Each record built here carries the same "EntityID" 40. The repeats do no harm because a read
  // gives its own ids: 0 in a detached record, the next free ones in the scene.
  std::vector<std::string> all = {"\"EntityID\" ;UNSIGNED 40",
                                  "\"EntityName\" ;STRING \"" + name + "\"",
                                  "\"EntityTag\" ;STRING \"Prop\"",
                                  "\"PosID\" ;UNSIGNED " + std::to_string(posId),
                                  "\"ArchetypeParent\" ;STRING \"Door\"",
                                  "\"ChangeArcPar\" ;BOOL 0"};
  all.insert(all.end(), rows.begin(), rows.end());
  return Record(all);
}

// `position` is pasted into the row unquoted, so it must be three numbers parted by spaces, such
// as "0 1 0". The 1 in the id row is the type number of c_Transform.
std::vector<std::string> TransformAt(const char* position) {
  return {"\"c_Transform/ComponentID\" ;UNSIGNED 1", std::string("\"c_Transform/mTrans\" ;VECTOR3 ") + position};
}

// Used alone, these rows make an entity that has a component but no transform, which is the case
// the tests on missing parent links need.
const std::vector<std::string> kAudio = {"\"c_Audio/ComponentID\" ;UNSIGNED 14",
                                         "\"c_Audio/mFileName\" ;STRING \"creak.wav\""};

// Door with two children, written by hand.
std::string DoorFile() {
  // The root gets two components in one record, transform first and then audio, while the children
  // get a transform only. The positions 20, 21 and 22 differ so that each record asks for its own.
  std::vector<std::string> door = TransformAt("0 1 0");
  door.insert(door.end(), kAudio.begin(), kAudio.end());
  return kTypes + EntityRecord("Door", 20, door) + EntityRecord("Knob", 21, TransformAt("0.5 1 0")) +
         EntityRecord("Hinge", 22, TransformAt("-0.5 1 0"));
}

// The "EntityName" of every record of a file.
std::vector<std::string> NamesIn(const std::string& path) {
  // Uses the serializer's own record reader but builds no entities, so a written file can be
  // checked without touching the scene.
  std::vector<std::string> names;
  xcore::textfile::stream file;
  // Open hands back an error when it fails, so a file that was not written gives an empty list and
  // the caller's comparison fails.
  if (file.Open(true, path.c_str(), 0)) return names;
  while (!file.IsEndOfFile()) {
    PropertyRowList rows;
    // A record that cannot be read ends the loop, and the names gathered up to then are still
    // returned.
    if (Serializer::ReadPropertiesRecord(file, rows)) break;
    for (const PropertyRow& row : rows) {
      if (row.name == "EntityName") names.push_back(std::get<std::string>(row.value));
    }
  }
  return names;
}

// Keeps the order of the list, so comparing the result checks the order of the children as well as
// their names.
std::vector<std::string> NamesOf(const std::vector<ArchetypeRecord*>& records) {
  std::vector<std::string> names;
  for (const ArchetypeRecord* record : records) names.push_back(record->mName);
  return names;
}

class Archetypes : public sertest::SerializerTest {
 protected:
  // The new entity is filed in the factory's scene. Pass false for `withTransform` to get one that
  // cannot be linked through Parent.
  Entity* Make(const std::string& name, bool withTransform = true) {
    Entity* entity = factory().CreateEntity();
    entity->mName = name;
    if (withTransform) Add<c_Transform>(entity);
    return entity;
  }
  // Sets both ends of the link, as the writer walks mChildren while other checks look at mParent.
  // Both entities must already have a transform, since neither pointer is tested. Children are
  // appended, so the order of the calls becomes their order in the file.
  static void Parent(Entity* child, Entity* parent) {
    c_Transform* c = child->GetComponent<c_Transform>();
    c_Transform* p = parent->GetComponent<c_Transform>();
    c->mParent = p;
    p->mChildren.push_back(c);
  }
  static c_Transform* TransformOf(Entity* entity) { return entity->GetComponent<c_Transform>(); }

  // Reads detached; the root record comes back owned.
  std::unique_ptr<ArchetypeRecord> ReadDetached(const std::string& name, const TextfileError** error = nullptr) {
    // The slot starts as null, so after a failed read it is still null and the caller gets an
    // empty pointer.
    Entity* slot = nullptr;
    const TextfileError* e = Serializer::SerializeArchetype(slot, false, name, true);
    if (error) *error = e;
    // Find gives the record behind an Entity pointer, or null when the pointer belongs to a scene
    // entity. The expectation below therefore wants both pointers set or both null; a slot set
    // without a record would mean the entity came from the scene.
    ArchetypeRecord* record = ArchetypeRecord::Find(slot);
    EXPECT_EQ(record != nullptr, slot != nullptr) << "a detached read handed back a scene entity";
    return std::unique_ptr<ArchetypeRecord>(record);
  }

  // The returned entity belongs to the factory, unlike the owned record that ReadDetached gives.
  // Null means that the read produced no root.
  Entity* ReadIntoScene(const std::string& name, const TextfileError** error = nullptr) {
    Entity* slot = nullptr;
    const TextfileError* e = Serializer::SerializeArchetype(slot, true, name, true);
    if (error) *error = e;
    for (auto& [type, manager] : factory().mManagers) {
      (void)type;
      // New components can wait in a manager's pending list. Flushing here files them, so the
      // tests that follow see the scene in its settled state.
      manager->FlushPending();
    }
    return slot;
  }

  // Adds up Size() over every manager. Taken before a read, after it and again after a flush, the
  // sum shows whether the read left a component behind anywhere.
  size_t PendingAndFiled() {
    size_t count = 0;
    for (auto& [type, manager] : factory().mManagers) {
      (void)type;
      count += manager->Size();
    }
    return count;
  }
};

// ---- Writing from the scene ---------------------------------------------------------

TEST_F(Archetypes, ASceneEntityIsWrittenWithItsChildrenInTheirTransformsOrder) {
  Entity* door = Make("Door");
  // Gives the root a component value that can be searched for in the file text, which shows that
  // component rows are written and not just the entity rows.
  Add<c_Graphics>(door)->model.directory = "door.fbxmvn";
  // Hinge is made before Knob but linked after it. Writing in the order of creation would give
  // Door, Hinge, Knob, so the expected Door, Knob, Hinge can only come from the transform's list.
  Entity* hinge = Make("Hinge");
  Entity* knob = Make("Knob");
  Entity* screw = Make("Screw");
  Parent(knob, door);  // listed first, made later
  Parent(hinge, door);
  Parent(screw, hinge);  // a grandchild: one level only
  Serializer::SaveArchetype(door, true);
  EXPECT_EQ(NamesIn(ArchetypeFile("Door.arcmvn")), (std::vector<std::string>{"Door", "Knob", "Hinge"}));
  EXPECT_NE(ReadFile(ArchetypeFile("Door.arcmvn")).find("door.fbxmvn"), std::string::npos);
  EXPECT_EQ(Log(), "");

  // The file name argument plays no part in writing; a root without a
  // transform is written alone.
  Entity* lone = Make("Lone", false);
  Entity* slot = lone;
  // The last argument picks the direction, false for writing, and the second says that the slot
  // holds a scene entity. A null result means no error.
  EXPECT_EQ(Serializer::SerializeArchetype(slot, true, "Other.arcmvn", false), nullptr);
  EXPECT_EQ(NamesIn(ArchetypeFile("Lone.arcmvn")), (std::vector<std::string>{"Lone"}));
  EXPECT_FALSE(std::filesystem::exists(ArchetypeFile("Other.arcmvn")));
  Serializer::SaveArchetype(nullptr, true);  // nothing
}

TEST_F(Archetypes, AChildTransformNotHeldByTheEntityItNamesIsLeftOutWithAWarning) {
  Entity* first = Make("First");  // what a lookup answering "the first entity" would give
  Entity* door = Make("Door");
  Entity* knob = Make("Knob");
  Parent(knob, door);
  // A transform naming an id no entity has, and one naming an entity that
  // does not hold it.
  std::unique_ptr<ComponentBase> absent(factory().CreateComponentByName("c_Transform", false));
  // Both stray transforms are made outside any entity and are owned by this test, so the entity
  // each one names does not have it among its components.
  std::unique_ptr<ComponentBase> foreign(factory().CreateComponentByName("c_Transform", false));
  absent->entityID = 999;
  foreign->entityID = first->mID;
  // One stray goes in front of Knob and the other behind it. Knob still being written shows that a
  // bad child is skipped and does not end the walk.
  TransformOf(door)->mChildren.insert(TransformOf(door)->mChildren.begin(), static_cast<c_Transform*>(absent.get()));
  TransformOf(door)->mChildren.push_back(static_cast<c_Transform*>(foreign.get()));
  Serializer::SaveArchetype(door, true);
  EXPECT_EQ(NamesIn(ArchetypeFile("Door.arcmvn")), (std::vector<std::string>{"Door", "Knob"}));
  EXPECT_NE(Log().find("names entity 999, which does not hold it"), std::string::npos) << Log();
  EXPECT_NE(Log().find("names entity " + std::to_string(first->mID) + ", which does not hold it"), std::string::npos)
      << Log();
}

// ---- Reading ------------------------------------------------------------------------------

TEST_F(Archetypes, ReadDetachedTheRootHoldsItsChildrenAndNothingEntersTheScene) {
  WriteFile(ArchetypeFile("Door.arcmvn"), DoorFile());
  Entity* other = Make("Other");  // position 2, which the root's row names too
  // Both counts are taken after Other was made, so any later difference comes from the read alone.
  const size_t entities = factory().mEntities.size();
  const size_t components = PendingAndFiled();

  std::unique_ptr<ArchetypeRecord> door = ReadDetached("Door.arcmvn");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(factory().mEntities.size(), entities);
  EXPECT_EQ(PendingAndFiled(), components);
  for (auto& [type, manager] : factory().mManagers) {
    manager->FlushPending();
    (void)type;
  }
  EXPECT_EQ(PendingAndFiled(), components);  // nothing waited in a pending list either

  EXPECT_EQ(door->mName, "Door");
  EXPECT_EQ(door->mTag, "Prop");
  EXPECT_EQ(door->mArchetypeParent, "Door");
  EXPECT_FALSE(door->mChangeArcPar);
  // The id in the file is 40, yet a detached record has 0, as it has no place in the factory's
  // entity map.
  EXPECT_EQ(door->mID, 0u);
  EXPECT_EQ(door->mArchetypeName, " ");
  // The position rule runs against the scene: 20 is free, so kept.
  EXPECT_EQ(door->mPosID, 20u);
  ASSERT_EQ(NamesOf(door->mChildEntities), (std::vector<std::string>{"Knob", "Hinge"}));
  c_Transform* root = TransformOf(door.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->mTrans, Vector3f(0, 1, 0));
  EXPECT_EQ(door->GetComponent<c_Audio>()->mFileName, "creak.wav");
  ASSERT_EQ(root->mChildren.size(), 2u);
  // Checks the link from both ends and by index, so mChildEntities and the root transform's
  // mChildren must list the same children in the same order.
  for (size_t i = 0; i < 2; ++i) {
    ArchetypeRecord* child = door->mChildEntities[i];
    EXPECT_EQ(TransformOf(child)->mParent, root);
    EXPECT_EQ(root->mChildren[i], TransformOf(child));
    EXPECT_EQ(child->mArchetypeName, " ");
    EXPECT_TRUE(child->mChildEntities.empty());
    EXPECT_EQ(child->mID, 0u);
    EXPECT_EQ(TransformOf(child)->entityID, 0u);
  }
  EXPECT_EQ(TransformOf(door->mChildEntities[1])->mTrans, Vector3f(-0.5f, 1, 0));
  EXPECT_EQ(Log(), "");

  // A position the scene holds: the last entity's plus one.
  WriteFile(ArchetypeFile("Clash.arcmvn"), kTypes + EntityRecord("Clash", other->mPosID, TransformAt("0 0 0")));
  std::unique_ptr<ArchetypeRecord> clash = ReadDetached("Clash.arcmvn");
  ASSERT_NE(clash, nullptr);
  // Other is the only entity in the scene, so it is also the last one. If it sits at position p,
  // the file asks for p and the record gets p + 1.
  EXPECT_EQ(clash->mPosID, other->mPosID + 1);
}

TEST_F(Archetypes, ReadIntoTheSceneGivesNewEntitiesWithTheSameLinks) {
  WriteFile(ArchetypeFile("Door.arcmvn"), DoorFile());
  Make("Before");
  Make("AlsoBefore");
  Entity* door = ReadIntoScene("Door.arcmvn");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(ArchetypeRecord::Find(door), nullptr);
  EXPECT_EQ(factory().mEntities.size(), 5u);
  // The map holds the entities themselves under their ids, so the address of the element must be
  // the very pointer that was handed back.
  EXPECT_EQ(&factory().mEntities.at(door->mID), door);
  // The two entities made first take ids 0 and 1, so the three read from the file get 2, 3 and 4
  // in the order of their records.
  EXPECT_EQ(door->mID, 2u);  // fresh ids: the file's are not used
  Entity* knob = Named("Knob");
  Entity* hinge = Named("Hinge");
  ASSERT_TRUE(knob && hinge);
  EXPECT_EQ(knob->mID, 3u);
  EXPECT_EQ(hinge->mID, 4u);
  EXPECT_EQ(TransformOf(knob)->mParent, TransformOf(door));
  EXPECT_EQ(TransformOf(hinge)->mParent, TransformOf(door));
  EXPECT_EQ(TransformOf(door)->mChildren, (std::vector<c_Transform*>{TransformOf(knob), TransformOf(hinge)}));
  EXPECT_EQ(TransformOf(knob)->mTrans, Vector3f(0.5f, 1, 0));
  ExpectConsistentScene();
  EXPECT_EQ(Log(), "");

  // Written back from the scene it is the same archetype.
  std::filesystem::remove(ArchetypeFile("Door.arcmvn"));
  // The file written by hand was removed first. Otherwise it would still hold the same three
  // names, and the check below would pass even if nothing were saved.
  Serializer::SaveArchetype(door, true);
  EXPECT_EQ(NamesIn(ArchetypeFile("Door.arcmvn")), (std::vector<std::string>{"Door", "Knob", "Hinge"}));
}

TEST_F(Archetypes, EveryRecordAfterTheFirstIsADirectChildOfTheRoot) {
  // Four records, and a record that makes two entities.
  WriteFile(ArchetypeFile("Four.arcmvn"),
            kTypes + EntityRecord("Root", 1, TransformAt("0 0 0")) + EntityRecord("A", 2, TransformAt("1 0 0")) +
                EntityRecord("B", 3, TransformAt("2 0 0")) + EntityRecord("C", 4, TransformAt("3 0 0")) +
                Record({"\"EntityID\" ;UNSIGNED 1", "\"EntityName\" ;STRING \"D\"", "\"c_Transform/ComponentID\" ;UNSIGNED 1",
                        "\"EntityID\" ;UNSIGNED 2", "\"EntityName\" ;STRING \"E\"",
                        "\"c_Transform/ComponentID\" ;UNSIGNED 1"}));
  std::unique_ptr<ArchetypeRecord> root = ReadDetached("Four.arcmvn");
  ASSERT_NE(root, nullptr);
  // Five records give six entities, because the last one has two "EntityID" rows and each starts a
  // new entity. D and E become children just like A, B and C.
  EXPECT_EQ(NamesOf(root->mChildEntities), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(TransformOf(root.get())->mChildren.size(), 5u);
  for (ArchetypeRecord* child : root->mChildEntities) EXPECT_EQ(TransformOf(child)->mParent, TransformOf(root.get()));

  Entity* placed = ReadIntoScene("Four.arcmvn");
  ASSERT_NE(placed, nullptr);
  // The detached read above added nothing to the scene, so all six entities come from this read.
  EXPECT_EQ(factory().mEntities.size(), 6u);
  EXPECT_EQ(TransformOf(placed)->mChildren.size(), 5u);
  EXPECT_EQ(TransformOf(Named("E"))->mParent, TransformOf(placed));
  ExpectConsistentScene();
}

TEST_F(Archetypes, EntitiesWithoutATransformAreKeptWithoutTheirParentLink) {
  WriteFile(ArchetypeFile("Mixed.arcmvn"), kTypes + EntityRecord("Root", 1, TransformAt("0 0 0")) +
                                              EntityRecord("Sound", 2, kAudio) +
                                              EntityRecord("Part", 3, TransformAt("1 0 0")));
  std::unique_ptr<ArchetypeRecord> root = ReadDetached("Mixed.arcmvn");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(NamesOf(root->mChildEntities), (std::vector<std::string>{"Sound", "Part"}));
  EXPECT_EQ(root->mChildEntities[0]->GetComponent<c_Audio>()->mFileName, "creak.wav");
  // mChildEntities holds both children but the transform's list holds Part alone, so an index into
  // one list need not fit the other.
  EXPECT_EQ(TransformOf(root.get())->mChildren, (std::vector<c_Transform*>{TransformOf(root->mChildEntities[1])}));
  EXPECT_NE(Log().find("child entity 0 \"Sound\" has no c_Transform; kept without a parent link"), std::string::npos)
      << Log();

  // Without this the search further down could match the warning left by the detached read. The
  // text sought there leaves out the id, which for a scene entity is its own and no longer 0.
  engine.ClearLog();
  Entity* placed = ReadIntoScene("Mixed.arcmvn");
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(Named("Sound"), nullptr);
  EXPECT_EQ(TransformOf(placed)->mChildren, (std::vector<c_Transform*>{TransformOf(Named("Part"))}));
  EXPECT_NE(Log().find("\"Sound\" has no c_Transform"), std::string::npos) << Log();
  ExpectConsistentScene();

  // A root without a transform: its children are kept, unlinked.
  engine.ClearLog();
  WriteFile(ArchetypeFile("Bare.arcmvn"),
            kTypes + EntityRecord("Bare", 1, kAudio) + EntityRecord("Leg", 2, TransformAt("0 -1 0")));
  std::unique_ptr<ArchetypeRecord> bare = ReadDetached("Bare.arcmvn");
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(NamesOf(bare->mChildEntities), (std::vector<std::string>{"Leg"}));
  // Leg has a transform but the root has none to point at, so the parent stays null.
  EXPECT_EQ(TransformOf(bare->mChildEntities[0])->mParent, nullptr);
  EXPECT_NE(Log().find("the root entity 0 \"Bare\" has no c_Transform"), std::string::npos) << Log();
  EXPECT_NE(Log().find("child entity 0 \"Leg\" kept without a parent link"), std::string::npos) << Log();
  // Written back, such a root goes alone, and says so.
  bare->mArchetypeName = "Bare.arcmvn";
  Serializer::SaveArchetype(bare.get(), false);
  // The same file held Bare and Leg before, so a single name shows that it was rewritten and that
  // Leg was dropped. The writer reaches children through the root's transform.
  EXPECT_EQ(NamesIn(ArchetypeFile("Bare.arcmvn")), (std::vector<std::string>{"Bare"}));
  EXPECT_NE(Log().find("saved without its 1 children"), std::string::npos) << Log();
}

// ---- Writing a record -------------------------------------------------------------------

TEST_F(Archetypes, ARecordRewritesItsOwnFileOrOneNamedAfterItself) {
  WriteFile(ArchetypeFile("Door.arcmvn"), DoorFile());
  std::unique_ptr<ArchetypeRecord> door = ReadDetached("Door.arcmvn");
  ASSERT_NE(door, nullptr);
  // Reading leaves mArchetypeName at " ", which counts as having no name. Only a caller that sets
  // it, as here, makes the save go back to the same file whatever mName says.
  door->mArchetypeName = "Door.arcmvn";
  door->mName = "Renamed";
  // Changes a child and not the root, so reading the file again shows that the children's current
  // values are written too.
  TransformOf(door->mChildEntities[0])->mTrans = Vector3f{7, 7, 7};
  Serializer::SaveArchetype(door.get(), false);
  EXPECT_FALSE(std::filesystem::exists(ArchetypeFile("Renamed.arcmvn")));
  EXPECT_EQ(NamesIn(ArchetypeFile("Door.arcmvn")), (std::vector<std::string>{"Renamed", "Knob", "Hinge"}));
  std::unique_ptr<ArchetypeRecord> again = ReadDetached("Door.arcmvn");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TransformOf(again->mChildEntities[0])->mTrans, Vector3f(7, 7, 7));
  EXPECT_EQ(again->GetComponent<c_Audio>()->mFileName, "creak.wav");

  // Without a name of its own: its mName + ".arcmvn".
  again->mName = "Gate";
  ASSERT_EQ(again->mArchetypeName, " ");
  Serializer::SaveArchetype(again.get(), false);
  EXPECT_EQ(NamesIn(ArchetypeFile("Gate.arcmvn")), (std::vector<std::string>{"Gate", "Knob", "Hinge"}));

  // A scene entity is not a record.
  Entity* scene = Make("Scene");
  Entity* slot = scene;
  // False as the second argument promises a record, but the slot holds a scene entity, so the call
  // returns an error and writes no file.
  EXPECT_NE(Serializer::SerializeArchetype(slot, false, "", false), nullptr);
  EXPECT_FALSE(std::filesystem::exists(ArchetypeFile("Scene.arcmvn")));
  EXPECT_NE(Log().find("it is not an archetype record"), std::string::npos) << Log();
}

// ---- Files that do not fit ------------------------------------------------------------------

TEST_F(Archetypes, NamesLeavingTheFolderAreRefused) {
  // These files can be read, so a name such as "../x", which leads from the archetype folder to
  // the first of them, has to be refused for its form and not because the file is missing.
  WriteFile("Assets/Serialization/x", DoorFile());
  WriteFile("Assets/x", DoorFile());
  for (const char* name : {"../x", "..\\x", "../../Assets/x", "/x", "sub/../../x"}) {
    SCOPED_TRACE(name);
    engine.ClearLog();
    // A slot pointing at a known entity tells "left alone" apart from "set to null", which a slot
    // that starts as null could not.
    Entity sentinel;
    Entity* slot = &sentinel;
    EXPECT_NE(Serializer::SerializeArchetype(slot, false, name, true), nullptr);
    EXPECT_NE(Serializer::SerializeArchetype(slot, true, name, true), nullptr);
    EXPECT_EQ(slot, &sentinel);
    EXPECT_NE(Log().find("Refused the archetype name"), std::string::npos) << Log();
  }
  EXPECT_EQ(factory().mEntities.size(), 0u);

  // When a scene entity is written the file name comes from mName, so the same check has to hold
  // on the name built from it, "../x" plus ".arcmvn".
  Entity* escape = Make("../x");
  engine.ClearLog();
  Serializer::SaveArchetype(escape, true);
  EXPECT_NE(Log().find("Refused the archetype name \"../x.arcmvn\""), std::string::npos) << Log();
  EXPECT_FALSE(std::filesystem::exists("Assets/Serialization/x.arcmvn"));

  // A backslash is a separator.
  WriteFile(ArchetypeFile("props/Door.arcmvn"), DoorFile());
  std::unique_ptr<ArchetypeRecord> door = ReadDetached("props\\Door.arcmvn");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->mChildEntities.size(), 2u);
}

TEST_F(Archetypes, AFileThatCannotBeOpenedLeavesTheSlotAsItWas) {
  Entity sentinel;
  for (bool intoScene : {false, true}) {
    Entity* slot = &sentinel;
    // Errors are pointers to shared constants, so the kind of error is checked by comparing
    // addresses.
    EXPECT_EQ(Serializer::SerializeArchetype(slot, intoScene, "Missing.arcmvn", true), &err::kFileNotFound);
    EXPECT_EQ(slot, &sentinel);
  }
  WriteFile(ArchetypeFile("Empty.arcmvn"), "");
  Entity* slot = &sentinel;
  // An empty file exists but still gives an error and leaves the slot alone. Which error it is
  // stays open here.
  EXPECT_NE(Serializer::SerializeArchetype(slot, false, "Empty.arcmvn", true), nullptr);
  EXPECT_EQ(slot, &sentinel);
  EXPECT_NE(Log().find("Could not open the archetype Assets/Serialization/Archetypes/Missing.arcmvn"),
            std::string::npos)
      << Log();
  EXPECT_EQ(factory().mEntities.size(), 0u);
}

// One file with an error in it and what a read must still deliver. The root is not listed in
// `children`, as it is complete in each case.
struct BrokenFile {
  const char* name;
  std::string text;
  std::vector<std::string> children;  // what was read before the error
  size_t linked;                      // of which with a transform
};

std::vector<BrokenFile> BrokenFiles() {
  const std::string root = EntityRecord("Root", 1, TransformAt("0 0 0"));
  const std::string after = EntityRecord("After", 3, TransformAt("0 0 0"));
  // Each text has a good root, then the fault, then a good record After that must not be reached.
  // OtherRecord has a record of another name, so nothing is added. Truncated announces 5 rows but
  // has 3, and its transform row was already read, so Half is kept and linked. BadValue fails at
  // its "PosID" row, after the name, so Bad is kept without a transform.
  return {
      {"OtherRecord", kTypes + root + Record({"\"EntityID\" ;UNSIGNED 1"}, "Entity") + after, {}, 0},
      {"Truncated",
       kTypes + root +
           "\n[ Properties : 5 ]\n{ Name:s Value:? }\n  \"EntityID\" ;UNSIGNED 1\n  \"EntityName\" ;STRING \"Half\"\n" +
           "  \"c_Transform/ComponentID\" ;UNSIGNED 1\n" + after,
       {"Half"},
       1},
      {"BadValue",
       kTypes + root + Record({"\"EntityID\" ;UNSIGNED 1", "\"EntityName\" ;STRING \"Bad\"", "\"PosID\" ;UNSIGNED x"}) +
           after,
       {"Bad"},
       0},
  };
}

class BrokenArchetypes : public Archetypes, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenArchetypes, ReadingStopsAtTheFirstErrorAndKeepsWhatWasRead) {
  const BrokenFile& file = GetParam();
  WriteFile(ArchetypeFile("Broken.arcmvn"), file.text);

  const TextfileError* error = nullptr;
  // An error and a root come back together here: the slot is filled with what was read although
  // the call reports a failure.
  std::unique_ptr<ArchetypeRecord> root = ReadDetached("Broken.arcmvn", &error);
  EXPECT_NE(error, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->mName, "Root");
  EXPECT_EQ(NamesOf(root->mChildEntities), file.children);
  EXPECT_NE(Log().find("Stopped reading Assets/Serialization/Archetypes/Broken.arcmvn"), std::string::npos) << Log();

  Entity* placed = ReadIntoScene("Broken.arcmvn", &error);
  EXPECT_NE(error, nullptr);
  ASSERT_NE(placed, nullptr);
  // The root plus the children that were kept: 2 for Truncated and BadValue, 1 for OtherRecord.
  // The detached read before it adds none.
  EXPECT_EQ(factory().mEntities.size(), 1 + file.children.size());
  EXPECT_EQ(Named("After"), nullptr);
  EXPECT_EQ(TransformOf(placed)->mChildren.size(), file.linked);
  ExpectConsistentScene();
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenArchetypes, ::testing::ValuesIn(BrokenFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Archetypes, AFileWithoutEntitiesGivesANullRoot) {
  WriteFile(ArchetypeFile("NoEntity.arcmvn"), kTypes + Record({"\"EntityName\" ;STRING \"Nobody\""}));
  Entity sentinel;
  Entity* slot = &sentinel;
  // A name row without an "EntityID" row before it starts no entity. This is no error, and the
  // slot is set to null, whereas a file that cannot be opened leaves it unchanged.
  EXPECT_EQ(Serializer::SerializeArchetype(slot, false, "NoEntity.arcmvn", true), nullptr);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
