// The tables of the engine, transform, input and rendering classes: their
// rows, written out here from the class descriptions (names, order, kinds,
// flags and the members' defaults), not generated from the code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/PropertyRows.h"

namespace {

using test::Row;
// Flags for the third field of a Row. F marks the handle's rows, which a walk shows but
// SetByQualifiedPath refuses; S marks a row that opens a scope or gives a list's count.
constexpr uint64_t F = property::flags::m_isFixed;
constexpr uint64_t S = property::flags::m_isScope;

// The handle rows every component table opens with (here for a handle
// {type 7, instance 4, set}).
std::vector<Row> HandleRows(const std::string& prefix) {
  // The instance comes before the type, so the handle {7, 4, true} reads 4, 7, true. Unsigned
  // values are spelled with a trailing "u", so a member whose kind changed to signed no longer
  // matches its row.
  return {{prefix + "ComponentBase/id/instance_id", "4u", F},
          {prefix + "ComponentBase/id/type_id", "7u", F},
          {prefix + "ComponentBase/id/type_id_is_set", "true", F}};
}

// The inspector's rows: the same, preceded by one row per scope.
std::vector<Row> HandleScopeRows(const std::string& prefix) {
  // Scopes run from outer to inner and carry the value "0"; with the three handle rows this makes
  // five rows per component.
  std::vector<Row> rows = {{prefix + "ComponentBase", "0", S}, {prefix + "ComponentBase/id", "0", S}};
  for (const Row& r : HandleRows(prefix)) rows.push_back(r);
  return rows;
}

// Takes the first list by value and appends to that copy, so the caller's list stays as it was.
// The argument order is the expected row order, since the vectors are compared element by element.
std::vector<Row> Join(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds a default object with only its handle changed. The handle's numbers differ from each
// other, so swapped or unread handle members show up in the rows, while the other rows still test
// the defaults.
template <typename T>
T WithHandle() {
  T object;
  object.id = BaseHandle{7, 4, true};
  return object;
}

template <typename T>
const void* ObjectOf(const T& object) {
  // Classes derived from property::base go through the table's own conversion from a base pointer
  // to the address its rows are read from. Other types are passed by their plain address. The
  // const_cast only satisfies the parameter type of ObjectFromBase.
  if constexpr (std::is_base_of_v<property::base, T>) {
    return object.GetPropertyTable().ObjectFromBase(const_cast<T*>(&object));
  } else {
    return &object;
  }
}

// The graphics rows of a default component, under `p` ("c_Graphics/" or
// "c_SkyBox/c_Graphics/"), with its model name.
std::vector<Row> GraphicsValueRows(const std::string& p, const std::string& model) {
  // "model.directory" is one name with a dot in it, not a scope, so no row for "model" is expected
  // in either walk. The last row is the list's count: one default material, whose own rows come
  // from MaterialRows.
  return {{p + "model.directory", "\"" + model + "\"", 0},
          {p + "isActive", "true", 0},
          {p + "playAnimationOnce", "false", 0},
          {p + "currentAnim", "0u", 0},
          {p + "currentAnimationTime", "0", 0},
          {p + "playSpeed", "1", 0},
          {p + "useDefaultMaterial", "true", 0},
          {p + "draw", "true", 0},
          {p + "haveShadow", "true", 0},
          {p + "material[]", "1", S}};
}

// Gives the rows of list element 0 and then the graphics rows that follow the list. Without scopes
// there are 6 rows; with them 9, one more for each of the three textures.
std::vector<Row> MaterialRows(const std::string& p, bool withScopes) {
  std::vector<Row> rows;
  for (const auto& [scope, path] : std::vector<std::pair<std::string, std::string>>{
           {"NormalTexture", "Default_norm.dds"},
           {"DiffuseTexture", "Default_diff.dds"},
           {"SpecularTexture", "Default_spec.dds"}}) {
    // The scope row comes directly before the path inside it. The element "material[0]" itself
    // gets no row, only the textures within it do.
    if (withScopes) rows.push_back({p + "material[0]/" + scope, "0", S});
    rows.push_back({p + "material[0]/" + scope + "/path", "\"" + path + "\"", 0});
  }
  rows.push_back({p + "material[0]/shininess", "64", 0});
  // These two belong to the component, not to the material, as their paths show. They stand here
  // because the table places them after the material list.
  rows.push_back({p + "transparency", "1", 0});
  rows.push_back({p + "fixCamPos", "(0 0 0)", 0});
  return rows;
}

// Only the sky box's own members; the rows of its c_Graphics base come before these and are joined
// in by the callers.
std::vector<Row> SkyBoxRows() {
  const std::string p = "c_SkyBox/";
  return {{p + "right", "\"Assets/Textures/skybox_right_diff.dds\"", 0},
          {p + "left", "\"Assets/Textures/skybox_left_diff.dds\"", 0},
          {p + "top", "\"Assets/Textures/skybox_top_diff.dds\"", 0},
          {p + "bottom", "\"Assets/Textures/skybox_down_diff.dds\"", 0},
          {p + "front", "\"Assets/Textures/skybox_front_diff.dds\"", 0},
          {p + "back", "\"Assets/Textures/skybox_back_diff.dds\"", 0},
          {p + "scale", "(0 0 0)", 0}};
}

// The names are spelled exactly as in the table: the light has "position" where the camera has
// "Position", and lookups tell the two apart.
std::vector<Row> LightRows() {
  const std::string p = "c_BaseLight/";
  return {{p + "position", "(0 0 0)", 0},  {p + "ambient", "(1 1 1)", 0}, {p + "diffuse", "(1 1 1)", 0},
          {p + "specular", "(1 1 1)", 0},  {p + "castShadow", "true", 0}, {p + "isActive", "true", 0},
          {p + "gamma", "true", 0},        {p + "gammaValue", "2.2", 0},  {p + "intensity", "1", 0}};
}

std::vector<Row> CameraRows() {
  const std::string p = "c_Camera/";
  return {{p + "Position", "(0 0 0)", 0},     {p + "Yaw", "-90", 0},        {p + "Pitch", "0", 0},
          {p + "MovementSpeed", "2.5", 0},    {p + "MouseSensitivity", "0.1", 0}, {p + "Zoom", "45", 0},
          {p + "Near", "0.1", 0},             {p + "Far", "300", 0},        {p + "isMainCamera", "false", 0}};
}

std::vector<Row> TransformRows() {
  const std::string p = "c_Transform/";
  return {{p + "mScale", "(1 1 1)", 0}, {p + "mTrans", "(0 0 0)", 0}, {p + "mRotation", "(0 0 0)", 0},
          {p + "mUpdate", "false", 0}};
}

// Compares whole row lists, so a missing, extra, renamed or reordered row fails, as does a changed
// default. A default c_Graphics gives 3 handle rows, 10 value rows and 6 material rows, 19 in all.
// A new table member therefore needs its row added to the matching helper above, at its place in
// the table.
TEST(Tables, SaveWalkOfEveryComponentTable) {
  const auto camera = WithHandle<c_Camera>();
  EXPECT_EQ(test::VisitRows(camera.GetPropertyTable(), ObjectOf(camera)), Join(HandleRows("c_Camera/"), CameraRows()));

  const auto graphics = WithHandle<c_Graphics>();
  EXPECT_EQ(test::VisitRows(graphics.GetPropertyTable(), ObjectOf(graphics)),
            Join(Join(HandleRows("c_Graphics/"), GraphicsValueRows("c_Graphics/", "cube.fbxmvn")),
                 MaterialRows("c_Graphics/", false)));

  // The base's rows sit under a longer prefix, "c_SkyBox/c_Graphics/", and come before the sky
  // box's own. Its default model name is "tmp", not the cube of a plain c_Graphics, which is why
  // GraphicsValueRows takes the name as an argument.
  const auto sky = WithHandle<c_SkyBox>();
  EXPECT_EQ(test::VisitRows(sky.GetPropertyTable(), ObjectOf(sky)),
            Join(Join(Join(HandleRows("c_SkyBox/c_Graphics/"), GraphicsValueRows("c_SkyBox/c_Graphics/", "tmp")),
                      MaterialRows("c_SkyBox/c_Graphics/", false)),
                 SkyBoxRows()));

  const auto light = WithHandle<c_BaseLight>();
  EXPECT_EQ(test::VisitRows(light.GetPropertyTable(), ObjectOf(light)),
            Join(HandleRows("c_BaseLight/"), LightRows()));
  // A directional light is described and named by the base light's table;
  // its direction is not reached.
  c_DirLight dir;
  dir.id = BaseHandle{7, 4, true};
  dir.lightDir = Vector3f(0, -1, 0);
  // Compares addresses: the derived light must answer the very same table object, not an equal
  // copy.
  EXPECT_EQ(&dir.GetPropertyTable(), &c_BaseLight::StaticPropertyTable());
  EXPECT_EQ(test::VisitRows(dir.GetPropertyTable(), dir.GetPropertyTable().ObjectFromBase(&dir)),
            Join(HandleRows("c_BaseLight/"), LightRows()));

  // The input component adds no members of its own, so the handle rows are the whole list.
  const auto input = WithHandle<c_Input>();
  EXPECT_EQ(test::VisitRows(input.GetPropertyTable(), ObjectOf(input)), HandleRows("c_Input/"));

  const auto transform = WithHandle<c_Transform>();
  EXPECT_EQ(test::VisitRows(transform.GetPropertyTable(), ObjectOf(transform)),
            Join(HandleRows("c_Transform/"), TransformRows()));
}

// Uses the same value rows as the save walk and differs only in the scope rows. The camera has 5 +
// 9 = 14 rows here against 12 there, and the graphics component 24 against 19.
TEST(Tables, InspectorWalkAddsARowPerScope) {
  const auto camera = WithHandle<c_Camera>();
  EXPECT_EQ(test::EnumerateRows(camera.GetPropertyTable(), ObjectOf(camera)),
            Join(HandleScopeRows("c_Camera/"), CameraRows()));

  const auto graphics = WithHandle<c_Graphics>();
  EXPECT_EQ(test::EnumerateRows(graphics.GetPropertyTable(), ObjectOf(graphics)),
            Join(Join(HandleScopeRows("c_Graphics/"), GraphicsValueRows("c_Graphics/", "cube.fbxmvn")),
                 MaterialRows("c_Graphics/", true)));

  const auto sky = WithHandle<c_SkyBox>();
  // An inherited component is a scope of its own, so the base gets a row ahead of its handle
  // scopes. A plain c_Graphics has no such row for itself, because the outermost class name is
  // only a prefix.
  std::vector<Row> skyRows = {{"c_SkyBox/c_Graphics", "0", S}};
  skyRows = Join(skyRows, HandleScopeRows("c_SkyBox/c_Graphics/"));
  skyRows = Join(skyRows, GraphicsValueRows("c_SkyBox/c_Graphics/", "tmp"));
  skyRows = Join(skyRows, MaterialRows("c_SkyBox/c_Graphics/", true));
  EXPECT_EQ(test::EnumerateRows(sky.GetPropertyTable(), ObjectOf(sky)), Join(skyRows, SkyBoxRows()));

  const auto light = WithHandle<c_BaseLight>();
  EXPECT_EQ(test::EnumerateRows(light.GetPropertyTable(), ObjectOf(light)),
            Join(HandleScopeRows("c_BaseLight/"), LightRows()));

  const auto input = WithHandle<c_Input>();
  EXPECT_EQ(test::EnumerateRows(input.GetPropertyTable(), ObjectOf(input)), HandleScopeRows("c_Input/"));
}

// These tables have no ComponentBase part, so their rows start directly with the members. The
// engine and the sprite sheet have no nested scopes either, which is why one list serves both
// walks.
TEST(Tables, RecordTablesOfTheTypedFiles) {
  Engine engine;
  const std::vector<Row> engineRows = {{"Engine/isPlaying", "false", 0},
                                       {"Engine/mIsFullScreen", "false", 0},
                                       {"Engine/mIsApplication", "false", 0},
                                       {"Engine/mMaximizeOnPlay", "false", 0},
                                       {"Engine/mCurrentScene", "\"\"", 0}};
  EXPECT_EQ(test::VisitRows(Engine::StaticPropertyTable(), &engine), engineRows);
  EXPECT_EQ(test::EnumerateRows(Engine::StaticPropertyTable(), &engine), engineRows);

  SpriteSheet sheet;
  // Filled on purpose: the expected rows have no entry for it, so the list shows that buffers stay
  // out of the table.
  sheet.cellBuffers = {5, 6};
  const std::vector<Row> sheetRows = {{"SpriteSheet/isSet", "false", 0},
                                      {"SpriteSheet/numOfRow", "1u", 0},
                                      {"SpriteSheet/numOfCol", "1u", 0},
                                      {"SpriteSheet/spriteSheetTextureName", "\"\"", 0}};
  EXPECT_EQ(test::VisitRows(SpriteSheet::StaticPropertyTable(), &sheet), sheetRows);
  EXPECT_EQ(test::EnumerateRows(SpriteSheet::StaticPropertyTable(), &sheet), sheetRows);

  Material material;
  // Walked through its own table, a material's paths start with "Material/"; reached from a
  // component, the same rows start with "material[0]/".
  EXPECT_EQ(test::VisitRows(Material::StaticPropertyTable(), &material),
            (std::vector<Row>{{"Material/NormalTexture/path", "\"Default_norm.dds\"", 0},
                              {"Material/DiffuseTexture/path", "\"Default_diff.dds\"", 0},
                              {"Material/SpecularTexture/path", "\"Default_spec.dds\"", 0},
                              {"Material/shininess", "64", 0}}));
  // The 3 and the 1 must give no row; the path is the only member of a texture in the table.
  Texture texture{3, 1, "t.dds"};
  EXPECT_EQ(test::VisitRows(Texture::StaticPropertyTable(), &texture),
            (std::vector<Row>{{"Texture/path", "\"t.dds\"", 0}}));

  // The empty object has a table too, so both walks can run on it and must simply yield nothing.
  property::empty& none = property::empty::Object();
  EXPECT_TRUE(test::VisitRows(none.GetPropertyTable(), &none).empty());
  EXPECT_TRUE(test::EnumerateRows(none.GetPropertyTable(), &none).empty());
}

// A table belongs in this list to be covered by the lookup test below. c_DirLight is absent
// because it answers the table of c_BaseLight.
std::vector<const property::table*> AllTables() {
  return {&BaseHandle::StaticPropertyTable(), &ComponentBase::StaticPropertyTable(),
          &Engine::StaticPropertyTable(),     &c_Transform::StaticPropertyTable(),
          &c_Input::StaticPropertyTable(),    &c_Camera::StaticPropertyTable(),
          &Texture::StaticPropertyTable(),    &Material::StaticPropertyTable(),
          &c_Graphics::StaticPropertyTable(), &c_BaseLight::StaticPropertyTable(),
          &c_SkyBox::StaticPropertyTable(),   &SpriteSheet::StaticPropertyTable()};
}

// Walks the names and entries side by side, since Names()[i] and Entries()[i] describe the same
// member. Comparing entry addresses catches a lookup that lands on another row, even one of the
// same kind.
TEST(Tables, EveryEntryIsFoundByItsOwnNameAndNoTwoShareAHash) {
  for (const property::table* table : AllTables()) {
    // A fresh set per table: hashes must differ within one table, while two tables may share a
    // name and so a hash.
    std::set<uint32_t> hashes;
    for (size_t i = 0; i < table->Count(); ++i) {
      const PropertyName& name = table->Names()[i];
      EXPECT_EQ(table->FindEntry(name.m_Name), &table->Entries()[i]) << table->ClassName() << " " << name.m_Name;
      EXPECT_TRUE(hashes.insert(name.m_Hash).second) << table->ClassName() << " " << name.m_Name;
    }
  }
}

// Asks through property::base pointers, so the answer must come from the object's real class. The
// table is shared: repeated calls and two objects of one class give the same address, which lets
// callers compare tables by pointer.
TEST(Tables, EachClassAnswersItsOneTable) {
  c_Camera camera;
  c_Graphics graphics;
  c_SkyBox sky;
  c_Input input;
  c_BaseLight light;
  const std::vector<std::pair<const property::base*, const char*>> answers = {
      {&camera, "c_Camera"}, {&graphics, "c_Graphics"}, {&sky, "c_SkyBox"},
      {&input, "c_Input"},   {&light, "c_BaseLight"}};
  for (const auto& [object, name] : answers) {
    EXPECT_STREQ(object->GetPropertyTable().ClassName(), name);
    EXPECT_EQ(&object->GetPropertyTable(), &object->GetPropertyTable());
  }
  c_Camera other;
  EXPECT_EQ(&camera.GetPropertyTable(), &other.GetPropertyTable());
}

// Checks both the answer of SetByQualifiedPath and its effect. Accepted values are read back from
// the members afterwards, and some refused ones are shown to have left the member alone.
TEST(Tables, PathsThatResolveAndPathsThatDoNot) {
  c_Camera camera;
  c_BaseLight light;
  c_DirLight dir;
  c_Graphics graphics;
  c_SkyBox sky;
  Engine engine;
  // The object is untyped, so each case must pair a table with an address of the class that table
  // describes; the compiler cannot catch a mismatch.
  struct Case {
    const property::table* table;
    void* object;
    const char* path;
    PropertyValue value;
    bool accepted;
  };
  const Vector3f v(1, 2, 3);
  // Refusals come from a wrong letter case ("position" on the camera), a partial name
  // ("c_Graphics/model"), a member outside the table ("Engine/isPaused"), a value of another kind
  // (a signed 3 for the unsigned currentAnim) and the fixed handle rows. The directional light is
  // cast to c_BaseLight first, because a void pointer drops the type and the table works on the
  // base part.
  const std::vector<Case> cases = {
      {&camera.GetPropertyTable(), &camera, "c_Camera/Position", PropertyValue(v), true},
      {&camera.GetPropertyTable(), &camera, "c_Camera/position", PropertyValue(v), false},
      {&light.GetPropertyTable(), &light, "c_BaseLight/position", PropertyValue(v), true},
      {&light.GetPropertyTable(), &light, "c_BaseLight/Position", PropertyValue(v), false},
      {&dir.GetPropertyTable(), static_cast<c_BaseLight*>(&dir), "c_BaseLight/lightDir", PropertyValue(v), false},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/model.directory", PropertyValue(std::string("a")), true},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/model", PropertyValue(std::string("a")), false},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/material[0]/DiffuseTexture/path",
       PropertyValue(std::string("d.dds")), true},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/material[0]/DiffuseTexture/id",
       PropertyValue(uint32_t{3}), false},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/currentAnim", PropertyValue(int32_t{3}), false},
      {&graphics.GetPropertyTable(), &graphics, "c_Graphics/ComponentBase/id/instance_id", PropertyValue(uint32_t{3}),
       false},
      {&sky.GetPropertyTable(), &sky, "c_SkyBox/c_Graphics/model.directory", PropertyValue(std::string("s")), true},
      {&sky.GetPropertyTable(), &sky, "c_SkyBox/c_Graphics/ComponentBase/id/type_id", PropertyValue(uint32_t{3}),
       false},
      {&Engine::StaticPropertyTable(), &engine, "Engine/isPlaying", PropertyValue(true), true},
      {&Engine::StaticPropertyTable(), &engine, "Engine/isPaused", PropertyValue(true), false},
      {&Engine::StaticPropertyTable(), &engine, "Engine/mDisableThirdPersonCam", PropertyValue(true), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->SetByQualifiedPath(c.object, c.path, c.value), c.accepted) << c.path;
  }
  EXPECT_EQ(camera.Position, v);
  EXPECT_EQ(light.position, v);
  // Still the class default and not (1, 2, 3), so the refused path wrote nothing.
  EXPECT_EQ(dir.lightDir, Vector3f(-1, -1, -1));
  EXPECT_EQ(graphics.model.directory, "a");
  EXPECT_EQ(graphics.materials.at(0).DiffuseTexture.path, "d.dds");
  EXPECT_EQ(graphics.id.instance_id, 0u);
  EXPECT_EQ(sky.model.directory, "s");
  EXPECT_TRUE(engine.isPlaying);
  EXPECT_FALSE(engine.isPaused);
  // A list count resizes the material list; elements then take rows.
  ASSERT_TRUE(graphics.GetPropertyTable().SetByQualifiedPath(&graphics, "c_Graphics/material[]", PropertyValue(2)));
  // Must hold before element 1 is touched below, since operator[] checks no bounds.
  ASSERT_EQ(graphics.materials.size(), 2u);
  EXPECT_TRUE(graphics.GetPropertyTable().SetByQualifiedPath(&graphics, "c_Graphics/material[1]/shininess",
                                                             PropertyValue(8.0f)));
  EXPECT_EQ(graphics.materials[1].shininess, 8.0f);
}

TEST(Tables, MemberDefaultsOutsideTheTables) {
  // Members no table reaches, with the defaults their classes give them.
  c_Camera camera;
  EXPECT_EQ(camera.Front, Vector3f());
  EXPECT_EQ(camera.WorldUp, Vector3f());
  EXPECT_EQ(camera.projection, Matrix4x4());
  EXPECT_EQ(camera.view, Matrix4x4());
  c_Graphics graphics;
  EXPECT_TRUE(graphics.bones.empty());
  EXPECT_FALSE(graphics.isDoneOnce);
  // One default material is also what the row "material[]" with the value 1 reports.
  ASSERT_EQ(graphics.materials.size(), 1u);
  EXPECT_EQ(graphics.materials[0].NormalTexture.kind, 1);
  EXPECT_EQ(graphics.materials[0].SpecularTexture.kind, 2);
  c_DirLight dir;
  EXPECT_EQ(dir.lightDir, Vector3f(-1, -1, -1));
  // The type number tells a directional light apart even though its table and its name are those
  // of the base light.
  EXPECT_EQ(dir.GetType(), 15);
  EXPECT_EQ(dir.fGetName(), "c_BaseLight");
  SpriteSheet sheet;
  EXPECT_TRUE(sheet.cellBuffers.empty());
}

}  // namespace
