#pragma once
// Reads and writes every file of the system's own data: levels, the typed
// files ("Config.txt", sprite sheets, and the kinds that other subsystems
// register), and the "Properties" record they are all made of.
//
// How an object becomes rows: its property table is walked (Visit) with the
// table's class name and "/" as prefix, and every value visited becomes one
// row {full path, value}: "c_Transform/mScale", "c_Graphics/material[0]/
// DiffuseTexture/path". A record holds one object's rows in two columns,
// "Name" (the path) and "Value:?" (the value, its user type chosen row by
// row from the eleven of kUserTypes). Reading applies each row back with the
// table's SetByQualifiedPath, so any class with a table loads and saves
// without code of its own here.
//
// A level file holds one record per entity: the six entity rows, then for
// each component a "<class>/ComponentID" row followed by the component's own
// rows, and after each c_Lua component the variables of its script ("c_Lua/"
// + variable path).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Property/Properties.h"
#include "Engine/Serialization/ScriptVariables.h"
#include "Engine/Textfile/xcore_textfile2.h"

class ComponentBase;
class Entity;
class FactoryBase;
class c_UI;

// One row of a "Properties" record: the property's qualified path (class
// name, "/" and the path within the table; any length) and its value.
struct PropertyRow {
  std::string name;
  PropertyValue value;
};

// The rows of one record in order. Grows as rows arrive: nothing is ever
// sized from a count read in a file.
using PropertyRowList = std::vector<PropertyRow>;

// The kinds of typed file (Serializer::SerializeFile). Any other kind has no
// folder and no object.
enum class SerializeFileType : int {
  NavMesh = 3,       // "Assets/Serialization/NavMesh/"
  StateMachine = 4,  // "Assets/Serialization/StateMachine/"
  Engine = 5,        // "Assets/Serialization/Engine/" ("Config.txt")
  SpriteSheet = 6,   // "Assets/Serialization/SPRITESHEET/"
};

// What one kind of typed file reads into and writes from. Kinds 5 and 6 are
// built in; other subsystems enter theirs with Serializer::SetTypedFileKind.
struct TypedFileKind {
  // Applies the rows of the file's first record. readError is null, or the
  // error that stopped the record; rows then holds the rows read completely
  // before it.
  std::function<void(const PropertyRowList& rows, const TextfileError* readError)> apply;
  // Collects the rows of the object to write (the object at `index`, or the
  // one under `key`). An error means there is no such object: nothing is
  // written and the target file is left alone.
  std::function<const TextfileError*(int index, const std::string& key, PropertyRowList& rows)> collect;
};

// Where Serializer::ReadEntity puts what it reads: into the factory (levels,
// archetypes placed in the scene) or into detached records.
class EntityReadTarget {
 public:
  virtual ~EntityReadTarget() = default;
  // A new entity, made at an "EntityID" row.
  virtual Entity* NewEntity() = 0;
  // A new component of the first prototype whose name contains the class
  // text; null when no prototype matches.
  virtual ComponentBase* NewComponent(const std::string& className) = 0;
  // Whether an entity of the factory's map other than `self` holds the
  // position id. (This one searches the map.)
  virtual bool PositionTaken(uint32_t position, const Entity* self);
  // Told after the reader changed an entity's position id.
  virtual void PositionChanged(const Entity& entity, uint32_t before) {
    (void)entity;
    (void)before;
  }
};

// Reads into the factory: new entities enter its map (CreateEntity), new
// components their managers' pending lists, filed by the next FlushPending.
// While it reads, nothing but the reader creates entities or changes their
// position ids, so it keeps them indexed.
class FactoryReadTarget final : public EntityReadTarget {
 public:
  explicit FactoryReadTarget(FactoryBase& factory);
  Entity* NewEntity() override;
  ComponentBase* NewComponent(const std::string& className) override;
  bool PositionTaken(uint32_t position, const Entity* self) override;
  void PositionChanged(const Entity& entity, uint32_t before) override;

 private:
  FactoryBase& mFactory;
  // Position id -> number of entities holding it.
  std::map<uint32_t, uint32_t> mPositions;
};

class Serializer {
 public:
  using stream = xcore::textfile::stream;

  // ---- Property records --------------------------------------------------

  // The user types of the "Value:?" cells, declared in this order on every
  // stream that writes; position i serves PropertyValue alternative i
  // (Material, 11, has none).
  static constexpr std::array<TextfileUserType, 11> kUserTypes = {{
      {"INT", "d"},       {"BOOL", "c"},    {"FLOAT", "f"},   {"UNSIGNED", "g"},
      {"DOUBLE", "F"},    {"CHAR", "c"},    {"STRING", "s"},  {"OOBB", "ff"},
      {"VECTOR2", "ff"},  {"VECTOR3", "fff"}, {"MODEL", "s"},
  }};

  static void DeclareUserTypes(stream& file);
  // The user-type id of the value's alternative; 0 for a Material.
  static uint32_t UserTypeOf(const PropertyValue& value);
  // Resets the value to the empty value of the alternative of a user type
  // read from a file; an id that is none of the eleven gives int 0.
  static void MakeValueOfUserType(uint32_t userTypeId, PropertyValue& value);
  // The "Value:?" cell of one value, written or read according to the
  // stream's reading flag. Reading fills the value's current alternative (a
  // MODEL cell is read and its content dropped).
  static const TextfileError* SerializeValueField(stream& file, uint32_t userTypeId, PropertyValue& value);
  static const TextfileError* WritePropertyRow(stream& file, const PropertyRow& row);
  // Reads one row of the current line into `row`.
  static const TextfileError* ReadPropertyRow(stream& file, PropertyRow& row);
  // One record named "Properties" with a row per row of the list. Rows whose
  // value has no cell (Model, Material) are left out.
  static const TextfileError* WritePropertiesRecord(stream& file, const PropertyRowList& rows);
  // Replaces the list with the rows of the current record and reads the next
  // record's header; the end of the file there is success (the stream's
  // end-of-file flag is then set). A record not named "Properties" gives
  // "Unexpected record", consumes nothing and leaves the list as it was. On
  // any other error the list holds the rows read completely before it.
  static const TextfileError* ReadPropertiesRecord(stream& file, PropertyRowList& rows);

  // The visitor that turns a walk into rows: appends {path, value} for every
  // row visited. One for every kind of object written.
  class RowCollector {
   public:
    explicit RowCollector(PropertyRowList& rows) : mRows(&rows) {}
    void operator()(std::string_view path, PropertyValue&& value, const property::table& table, uint64_t entry,
                    property::flags::type flags) const;

   private:
    PropertyRowList* mRows;
  };
  using CollectEntityRow = RowCollector;
  using CollectNavMeshRow = RowCollector;
  using CollectStateMachineRow = RowCollector;
  using CollectEngineRow = RowCollector;
  using CollectSpriteSheetRow = RowCollector;

  // Appends the rows of an object: its table's save walk with the class name
  // and "/" as prefix.
  static void CollectRows(const property::table& table, const void* object, PropertyRowList& rows);
  // The rows of a component, under the class name of the table it answers.
  static void CollectComponentRows(ComponentBase& component, PropertyRowList& rows);

  // ---- Script variables --------------------------------------------------

  // Appends the rows of a script's variables under `prefix` ("c_Lua/"):
  // bool, double and string values one row each (BOOL, DOUBLE, STRING), a
  // nested table its entries under prefix + name + "/", in name order; other
  // values give no row. Names that are empty or hold "/" or a control
  // character, and names that
  // would make a row the reader reserves (such as "c_Lua/ComponentID"), and
  // texts that would not read back the same (holding a zero byte or
  // "\r\n"), are left out with an engine-log line naming `owner`.
  static void WriteLuaVariables(PropertyRowList& rows, const ScriptVariables& variables, const std::string& prefix,
                                const std::string& owner);
  // Sets the variable the path names ("x", "t/u/v": tables, then the
  // variable) to the value, when the map holds it with the value's
  // alternative. False (nothing changed) otherwise.
  static bool ReadLuaVariable(ScriptVariables& variables, std::string_view path, const PropertyValue& value);

  // ---- Levels ------------------------------------------------------------

  // Sets the engine's mCurrentScene, loads (load true) or saves the scene
  // "Assets/Serialization/" + name, then rebinds the physics components. A
  // load, failed or not, is followed by the append of "uitest.txt" (a save
  // is not: the scene already holds those entities, and saves never write
  // them).
  static void LoadScene(std::string name, bool load);
  // Loads or saves "Assets/Serialization/" + name. Loading empties the scene
  // first, shows the loading screen while it reads, and files the
  // components read at the end.
  static const TextfileError* SerializeScene(const std::string& name, bool load);
  // Writes the running scene, as a save under its name writes it, into
  // `bytes` (through a temporary file outside "Assets/"); nothing under
  // "Assets/" is touched. On an error `bytes` is left empty.
  static const TextfileError* WriteSceneToMemory(std::string& bytes);
  // Reads every entity of "Assets/Serialization/" + name into the running
  // scene, then files the pending components. Reading stops at the first
  // error, which is logged; what was read stays.
  static const TextfileError* AppendScene(const std::string& name);
  // Appends one entity record; its "EntityID" row holds the entity's id.
  static const TextfileError* WriteEntity(stream& file, Entity& entity);
  // The same with `savedId` in the "EntityID" row (a level numbers the
  // entities it writes 0, 1, 2, ...).
  static const TextfileError* WriteEntity(stream& file, Entity& entity, uint32_t savedId);
  // Reads one entity record into the target; `entity` is the entity made
  // (null when the record made none). `fileName` names the file in log
  // lines. Returns the record's read error.
  static const TextfileError* ReadEntity(stream& file, Entity*& entity, EntityReadTarget& target,
                                         const std::string& fileName);
  // The first c_UI of the entity, or null (also for a null entity).
  static c_UI* GetUIComponent(Entity* entity);
  // Entities a save leaves out: "center", "updown", "leftright",
  // "frontback", "ActualShadow" and every name beginning with "UI".
  static bool IsSkippedName(const std::string& name);

  // ---- Archetypes ----------------------------------------------------------

  // An archetype file, "Assets/Serialization/Archetypes/" + a name: the root
  // entity's record, then one record per child.
  //
  // Reading (load true) reads `fileName`, until the end of the file or the
  // first error (logged, and returned; what was read stays). With intoScene
  // true the entities enter the factory and their components their
  // managers' pending lists (the caller files them and rebinds the physics
  // components); otherwise every entity read is a new ArchetypeRecord and
  // the slot receives the root record, which the caller then owns. Every
  // record after the first becomes a direct child of the root: its
  // transform's parent is the root's transform, which lists it among its
  // children, and a detached child also enters the root's mChildEntities.
  // The slot receives the root, null when the file holds no entity; a file
  // that cannot be opened leaves the slot alone.
  //
  // Writing (load false) writes the entity in the slot: with intoScene true
  // an entity of the running scene, followed by the scene entities of the
  // child transforms of its transform, into its mName + ".arcmvn"; with
  // intoScene false an ArchetypeRecord followed by its mChildEntities, into
  // its mArchetypeName (its mName + ".arcmvn" while that is " "). `fileName`
  // is not used. A root without a c_Transform is written alone.
  static const TextfileError* SerializeArchetype(Entity*& slot, bool intoScene, const std::string& fileName,
                                                 bool load);
  // Writes the entity's archetype (see SerializeArchetype); nothing for null.
  static void SaveArchetype(Entity* entity, bool intoScene);

  // ---- Typed files ---------------------------------------------------------

  // Reads or writes one typed file; the error is dropped (and logged unless
  // the file is simply missing).
  static void SerializeFile(const std::string& fileName, bool load, int kind, int index, const std::string& key);
  // The folder of the kind + fileName (no extension added), read into or
  // written from the kind's object.
  static const TextfileError* SerializeTypedFile(const std::string& fileName, bool load, int kind, int index,
                                                 const std::string& key);
  // Reads the first record of an open stream and hands its rows to the
  // kind; later records are not read.
  static const TextfileError* ReadTypedFile(stream& file, int kind);
  // The rows of the kind's object; an error when it has none to write.
  static const TextfileError* CollectTypedFileRows(int kind, int index, const std::string& key,
                                                   PropertyRowList& rows);
  // Declares the user types and writes the rows as the file's one record.
  static const TextfileError* WriteTypedFile(stream& file, const PropertyRowList& rows);
  // "Assets/Serialization/<folder>/" of a kind, "" for a kind without one.
  static const char* TypedFileFolder(int kind);
  // Enters (or replaces) what a kind reads and writes.
  static void SetTypedFileKind(int kind, TypedFileKind handler);

  // ---- Scene change --------------------------------------------------------

  // Requests a scene change: sets mCurrentScene and the play flag, stops all
  // sound, queues every entity for destruction and raises the factory's
  // scene-change flag; the factory loads the scene at the end of the frame.
  static void ChangeScene(const std::string& scene, bool play);

  // ---- Files ---------------------------------------------------------------

  // folder + name, with "\\" in the name taken as "/". False for a name that
  // is absolute or has a ".." segment (nothing outside the folder is opened),
  // and for the name of a save's temporary.
  static bool MakeFilePath(std::string_view folder, std::string_view name, std::string& path);
  // Removes the temporaries that interrupted saves left in every folder the
  // record files are written to (levels, archetypes, navigation meshes,
  // state machines, the engine's and the sprite sheets'); run at start-up.
  // Returns how many were removed (logged when any).
  static int RemoveSaveTemporaries();

  // ---- Hooks ---------------------------------------------------------------

  struct SceneLoadHooks {
    // Draws the loading-screen elements and presents the frame; called on
    // every 7th entity a level load reads. Empty: nothing is drawn.
    std::function<void(const std::vector<c_UI*>& elements)> drawLoadingScreen;
    // Steady clock in nanoseconds for the loading icon's 80 ms step. Empty:
    // std::chrono::steady_clock.
    std::function<long long()> steadyNanoseconds;
    // The bytes a level load reads in place of the file of that name, or
    // null to read the file (the editor's play snapshot).
    std::function<const std::string*(const std::string& name)> sceneSource;
  };
  static SceneLoadHooks& Hooks();
};
