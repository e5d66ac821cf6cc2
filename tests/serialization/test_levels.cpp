// Level files: loading a hand-written level, saving and loading back, the
// loading screen, deterministic saves, and levels that are broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Textfile/AtomicFile.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/PropertyRows.h"
#include "tests/support/SerializerFixture.h"

namespace {

using sertest::Fixture;
using sertest::kTypes;
using sertest::ReadFile;
using sertest::Record;
using sertest::WriteFile;

// Asks a script component which table it answers with. Until it has one of its own the class name
// is something else, and the round-trip test then leaves the script line out of its comparison.
bool LuaTableLanded() {
  c_Lua lua;
  const char* name = lua.GetPropertyTable().ClassName();
  return name && std::string(name) == "c_Lua";
}

// Flattens script variables into one string that tests can compare, nested tables in braces:
// "name='Shade';stats={alive=true;hp=3;};". The variables come out in name order, whatever order
// the script listed them in. Doubles go through a stream, so 3.0 prints as "3" and digits past the
// sixth are lost.
std::string VariablesText(const ScriptVariables& variables) {
  std::string out;
  for (const auto& [name, value] : variables) {
    out += name + "=";
    if (const auto* t = std::get_if<ScriptVariables>(&value)) {
      out += "{" + VariablesText(*t) + "}";
    } else if (const auto* b = std::get_if<bool>(&value)) {
      out += *b ? "true" : "false";
    } else if (const auto* d = std::get_if<double>(&value)) {
      std::ostringstream s;
      s << *d;
      out += s.str();
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      out += "'" + *text + "'";
    } else {
      out += "?";
    }
    out += ";";
  }
  return out;
}

class Levels : public sertest::SerializerTest {
 protected:
  void SetUp() override {
    SerializerTest::SetUp();
    ScriptVariables stats = {{"alive", ScriptValue(true)}, {"hp", ScriptValue(3.0)}};
    // Stands for what the script itself sets when it is loaded. The rows of a level are then laid
    // over these values, so a variable not listed here cannot be set from a file.
    scripts.scripts["Assets/Lua/player.lua"] = {
        {"name", ScriptValue(std::string("?"))}, {"speed", ScriptValue(1.0)}, {"stats", ScriptValue(stats)}};
  }

  // What a save keeps of the scene, entity by entity in id order (ids and
  // the handle's set flag left out: a load renumbers the ones and clears the
  // other).
  std::string Snapshot() {
    std::string out;
    for (Entity* entity : SavedEntities()) {
      out += entity->mName + "|" + entity->mTag + "|" + std::to_string(entity->mPosID) + "|" +
             entity->mArchetypeParent + "|" + (entity->mChangeArcPar ? "1" : "0") + "\n";
      for (auto& [type, list] : entity->mComponents) {
        for (ComponentBase* c : list) {
          out += "  " + c->fGetName() + " type " + std::to_string(type) + " handle " +
                 std::to_string(c->id.type_id) + "/" + std::to_string(c->id.instance_id) + "\n";
          PropertyRowList rows;
          Serializer::CollectComponentRows(*c, rows);
          for (const PropertyRow& row : rows) {
            // These rows would bring the set flag back in. The two ids that matter are already in
            // the component's own line above.
            if (row.name.find("/ComponentBase/id/") != std::string::npos) continue;
            out += "    " + row.name + " = " + test::ValueText(row.value) + "\n";
          }
          // The variables belong to the script system and not to the component's rows, so they are
          // looked up by the component's address.
          if (auto* lua = dynamic_cast<c_Lua*>(c)) {
            out += "    script " + lua->mLuaFilePath + " " + VariablesText(scripts.environments[lua]) + "\n";
          }
        }
      }
    }
    return out;
  }

  c_UI* GetUIOf(const std::string& name) { return Serializer::GetUIComponent(Named(name)); }

  // The second argument of LoadScene picks the direction: true reads the file into the scene,
  // false writes the scene to the file.
  void LoadFixture(const std::string& text) {
    WriteFile(Level("hand.txt"), text);
    Serializer::LoadScene("hand.txt", true);
  }
};

// ---- The hand-written level --------------------------------------------------

class HandWrittenLevel : public Levels, public ::testing::WithParamInterface<bool> {};

// Runs once with each kind of line end; the same values are expected from both.
TEST_P(HandWrittenLevel, Loads) {
  std::string text = Fixture("level.txt");
  if (GetParam()) text = sertest::WithCrLf(text);
  LoadFixture(text);
  EXPECT_EQ(engine.mCurrentScene, "hand.txt");
  ExpectConsistentScene();
  ASSERT_EQ(factory().mEntities.size(), 9u);

  // Ids are given in file order; the file's ids are not used.
  Entity* player = factory().GetEntity(0);
  ASSERT_EQ(player->mName, "Player");
  EXPECT_EQ(player->mTag, "Player");
  EXPECT_EQ(player->mPosID, 1u);
  EXPECT_EQ(player->mArchetypeParent, "Hero");
  // The flag is the opposite of its default here, so the row must really have been read.
  EXPECT_FALSE(player->mChangeArcPar);

  auto* graphics = player->GetComponent<c_Graphics>();
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->model.directory, "sphere.fbxmvn");
  EXPECT_TRUE(graphics->playAnimationOnce);
  EXPECT_EQ(graphics->currentAnim, 2u);
  EXPECT_EQ(graphics->currentAnimationTime, 0.5f);
  EXPECT_EQ(graphics->playSpeed, -1.0f);
  EXPECT_FALSE(graphics->useDefaultMaterial);
  EXPECT_FALSE(graphics->haveShadow);
  ASSERT_EQ(graphics->materials.size(), 2u);
  EXPECT_EQ(graphics->materials[0].NormalTexture.path, "n0.dds");
  EXPECT_EQ(graphics->materials[0].SpecularTexture.path, "s0.dds");
  EXPECT_EQ(graphics->materials[0].shininess, 32.0f);
  EXPECT_EQ(graphics->materials[1].DiffuseTexture.path, "d1.dds");
  EXPECT_EQ(graphics->materials[1].NormalTexture.path, "Default_norm.dds");
  EXPECT_EQ(graphics->materials[1].shininess, 8.0f);
  EXPECT_EQ(graphics->transparency, 0.25f);
  EXPECT_EQ(graphics->fixCamPos, Vector3f(1, 2, 3));
  // Instance ids and the handle's flag come from the file where the id is
  // free (the property rows cannot set them; the reader does).
  EXPECT_EQ(graphics->id.instance_id, 3u);
  EXPECT_EQ(graphics->id.type_id, 0u);
  EXPECT_TRUE(graphics->id.type_id_is_set);

  auto* transform = player->GetComponent<c_Transform>();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->id.instance_id, 7u);
  EXPECT_EQ(transform->mScale, Vector3f(2, 2, 2));
  EXPECT_EQ(transform->mTrans, Vector3f(1.5f, 0, -2.25f));
  EXPECT_EQ(transform->mRotation, Vector3f(0, 90, 0));
  EXPECT_TRUE(transform->mUpdate);

  auto* lua = player->GetComponent<c_Lua>();
  ASSERT_NE(lua, nullptr);
  EXPECT_EQ(lua->mLuaFilePath, "Assets/Lua/player.lua");
  // One entry means that the script was loaded exactly once, although several rows of the file
  // belong to it.
  EXPECT_EQ(scripts.loads, (std::vector<std::string>{"Assets/Lua/player.lua"}));
  // Saved values override what the script set; rows for variables it lacks,
  // or of another kind, change nothing.
  EXPECT_EQ(VariablesText(scripts.environments[lua]), "name='Shade';speed=7;stats={alive=false;hp=3;};");

  auto* camera = Named("Camera")->GetComponent<c_Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Position, Vector3f(0, 5, -10));
  EXPECT_EQ(camera->Yaw, -80.0f);
  EXPECT_EQ(camera->Pitch, -20.0f);
  EXPECT_EQ(camera->MovementSpeed, 4.0f);
  EXPECT_EQ(camera->MouseSensitivity, 0.2f);
  EXPECT_EQ(camera->Zoom, 60.0f);
  EXPECT_EQ(camera->Near, 0.5f);
  EXPECT_EQ(camera->Far, 500.0f);
  EXPECT_TRUE(camera->isMainCamera);

  auto* light = Named("Lamp")->GetComponent<c_BaseLight>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->position, Vector3f(0, 10, 0));
  EXPECT_EQ(light->diffuse, Vector3f(1, 0.5f, 0.25f));
  EXPECT_EQ(light->ambient, Vector3f(1, 1, 1));
  EXPECT_FALSE(light->castShadow);
  EXPECT_EQ(light->gammaValue, 1.8f);
  EXPECT_EQ(light->intensity, 2.0f);
  EXPECT_EQ(light->id.instance_id, 9u);

  Entity* skyEntity = Named("Sky");
  // The sky box is fetched through the map of component types. at() throws for an absent key,
  // hence the check for exactly one entry first.
  ASSERT_EQ(skyEntity->mComponents.count(component_type::SkyBox), 1u);
  auto* sky = static_cast<c_SkyBox*>(skyEntity->mComponents.at(component_type::SkyBox).front());
  EXPECT_EQ(sky->model.directory, "skybox.fbxmvn");
  EXPECT_FALSE(sky->haveShadow);
  EXPECT_EQ(sky->right, "r.dds");
  EXPECT_EQ(sky->left, "Assets/Textures/skybox_left_diff.dds");
  EXPECT_EQ(sky->scale, Vector3f(100, 100, 100));
  // The instance id row of a sky box lies one scope deeper.
  EXPECT_EQ(sky->id.instance_id, 4u);

  // An unknown class makes nothing, and its rows up to the next component
  // change nothing; rows of another class change nothing either.
  Entity* strange = Named("Strange");
  // One type of component is left on this entity: the transform that follows the unknown class.
  EXPECT_EQ(strange->mComponents.size(), 1u);
  auto* strangeTransform = strange->GetComponent<c_Transform>();
  ASSERT_NE(strangeTransform, nullptr);
  EXPECT_EQ(strangeTransform->mTrans, Vector3f(9, 9, 9));
  // Its instance id was taken by the camera's transform: it gets the next
  // free one.
  EXPECT_EQ(strangeTransform->id.instance_id, 2u);
  EXPECT_NE(Log().find("no component class matches \"c_Teleporter\""), std::string::npos) << Log();

  // A position id another entity holds: the last entity's plus one.
  EXPECT_EQ(Named("centerX")->mPosID, 11u);
  EXPECT_EQ(Named("Ui")->mPosID, 8u);
}

TEST_P(HandWrittenLevel, SavedAndLoadedBackDiffersOnlyAsDocumented) {
  std::string text = Fixture("level.txt");
  if (GetParam()) text = sertest::WithCrLf(text);
  LoadFixture(text);
  const std::string before = Snapshot();
  // With false this saves the scene under the new name, and the entities stay as they are.
  Serializer::LoadScene("saved.txt", false);
  const std::string saved = ReadFile(Level("saved.txt"));
  // Skipped names are not written; an unknown component left nothing to
  // write.
  EXPECT_EQ(saved.find("\"center\""), std::string::npos);
  EXPECT_EQ(saved.find("UIPanel"), std::string::npos);
  EXPECT_NE(saved.find("\"centerX\""), std::string::npos);
  EXPECT_NE(saved.find("\"Ui\""), std::string::npos);
  EXPECT_EQ(saved.find("c_Teleporter"), std::string::npos);
  // Each script's variables follow its component.
  const size_t luaRow = saved.find("\"c_Lua/ComponentID\"");
  ASSERT_NE(luaRow, std::string::npos);
  const size_t nameRow = saved.find("\"c_Lua/name\"");
  ASSERT_NE(nameRow, std::string::npos);
  EXPECT_LT(luaRow, nameRow);
  // Variables are saved in name order, and a nested one is written as a path through its table.
  EXPECT_LT(saved.find("\"c_Lua/speed\""), saved.find("\"c_Lua/stats/alive\""));

  // The variables are keyed by component address, and a reloaded component may be given an old
  // address again. Clearing them makes sure that what is compared below came from the file.
  scripts.environments.clear();
  Serializer::LoadScene("saved.txt", true);
  ExpectConsistentScene();
  std::string after = Snapshot();
  if (!LuaTableLanded()) {
    // Until the script component's table exists its path is not written, so
    // the reloaded script is not loaded: compare everything else.
    const auto dropScript = [](std::string s) {
      // Cuts out the whole line, from its indent through its line end, so that the remaining text
      // still lines up.
      const size_t at = s.find("    script ");
      if (at != std::string::npos) s.erase(at, s.find('\n', at) - at + 1);
      return s;
    };
    EXPECT_EQ(dropScript(after), dropScript(before));
  } else {
    EXPECT_EQ(after, before);
  }
  // Nine entities were loaded, and the two with skipped names were not saved.
  EXPECT_EQ(factory().mEntities.size(), 7u);
  EXPECT_EQ(factory().GetEntity(0)->mName, "Player");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, HandWrittenLevel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

// ---- Saving ------------------------------------------------------------------------

TEST_F(Levels, SkippedNames) {
  // Names are compared with regard to case and, for "center", as a whole: "center" and "UI" are
  // left out of the save, while "centerX", "Center" and "Ui" are kept.
  for (const char* name : {"center", "updown", "leftright", "frontback", "ActualShadow", "UIPanel", "UI", "Ui",
                           "centerX", "uiThing", "Center"}) {
    factory().CreateEntity()->mName = name;
  }
  ASSERT_EQ(Serializer::SerializeScene("names.txt", false), nullptr);
  // Reading replaces the scene, so the entities made above are gone and only those that reached
  // the file are counted.
  Serializer::SerializeScene("names.txt", true);
  std::vector<std::string> names;
  for (auto& [id, entity] : factory().mEntities) names.push_back(entity.mName);
  EXPECT_EQ(names, (std::vector<std::string>{"Ui", "centerX", "uiThing", "Center"}));
}

// The same scene made in two orders: components added in shuffled order,
// entities given their names in shuffled order.
void BuildScene(FactoryBase& factory, unsigned seed) {
  // The seed decides both shuffles. The entities themselves are made beforehand in a fixed order,
  // so entity i has the same id for every seed and only the later steps change places.
  std::mt19937 random(seed);
  const int count = 12;
  std::vector<Entity*> entities;
  for (int i = 0; i < count; ++i) entities.push_back(factory.CreateEntity());
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  for (int i : order) {
    Entity* e = entities[static_cast<size_t>(i)];
    e->mName = "E" + std::to_string(i);
    e->mPosID = static_cast<uint32_t>(i + 1);
    std::vector<int> types = {component_type::Graphics, component_type::Transform, component_type::Camera,
                              component_type::BaseLight};
    // Entities 0, 3, 6 and 9 get a fifth component, so the sets of types differ between entities
    // too.
    if (i % 3 == 0) types.push_back(component_type::SkyBox);
    std::shuffle(types.begin(), types.end(), random);
    for (int type : types) {
      // Instance ids follow the entity, not the creation order.
      ComponentBase* c = factory.FindManager(static_cast<unsigned>(type))->CreateWithId(e->mID, uint32_t(i), true);
      e->AttachComponent(c);
      // Values that depend on the entity would show up in the file if two entities were swapped.
      if (auto* t = dynamic_cast<c_Transform*>(c)) t->mTrans = Vector3f(float(i), 0.5f, -float(i));
      if (auto* g = dynamic_cast<c_Graphics*>(c)) g->materials.resize(static_cast<size_t>(i % 3));
    }
  }
}

TEST_F(Levels, ShuffledCreationOrderSavesIdenticalFiles) {
  BuildScene(factory(), 1);
  ASSERT_EQ(Serializer::SerializeScene("a.txt", false), nullptr);
  // Entities, components and the id counter all have to go back to the start. With the counter
  // left at 12 the second scene would have other ids, and the files would differ for that reason
  // alone.
  factory().mEntities.clear();
  factory().ClearAllManagers();
  factory().mNextEntityID = 0;
  BuildScene(factory(), 2);
  ASSERT_EQ(Serializer::SerializeScene("b.txt", false), nullptr);
  const std::string a = ReadFile(Level("a.txt"));
  // Two empty files would be equal as well; the size shows that a scene was written.
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, ReadFile(Level("b.txt")));
}

TEST_F(Levels, SavingTwiceChangesNeitherTheFileNorTheScene) {
  // This file is read after every level, so the scene that is saved below holds an entity that did
  // not come from the level itself.
  WriteFile(Level("uitest.txt"), std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0",
                                                               "\"EntityName\" ;STRING \"UIHud\""}));
  LoadFixture(Fixture("level.txt"));
  // A load ends with the interface scene.
  ASSERT_NE(Named("UIHud"), nullptr);
  const size_t count = factory().mEntities.size();
  Serializer::LoadScene("twice.txt", false);
  const std::string first = ReadFile(Level("twice.txt"));
  // The first save must leave nothing behind in the scene that a second one would write
  // differently.
  Serializer::LoadScene("twice.txt", false);
  EXPECT_EQ(ReadFile(Level("twice.txt")), first);
  EXPECT_EQ(factory().mEntities.size(), count);
  EXPECT_EQ(engine.mCurrentScene, "twice.txt");
}

TEST_F(Levels, EntitiesAreSavedInAscendingIdOrder) {
  for (int i = 0; i < 4; ++i) factory().CreateEntity();
  factory().mEntities.erase(1);
  Entity* late = factory().CreateEntity();  // the next id, 4
  ASSERT_EQ(late->mID, 4u);
  // Sets the counter back to the freed id, so the entity made last gets id 1. It must then be
  // saved second, which saving in creation order would not do.
  factory().mNextEntityID = 1;
  Entity* reused = factory().CreateEntity();
  ASSERT_EQ(reused->mID, 1u);
  ASSERT_EQ(Serializer::SerializeScene("order.txt", false), nullptr);
  const std::string text = ReadFile(Level("order.txt"));
  // Each name must come later in the text than the one before. Zero works as the start because the
  // type table precedes the first entity.
  size_t last = 0;
  for (const char* name : {"\"Entity0\"", "\"Entity1\"", "\"Entity2\"", "\"Entity3\"", "\"Entity4\""}) {
    const size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
}

// The light is written under the class name of the base light. Its intensity survives the round
// trip, its direction does not.
TEST_F(Levels, ADirectionalLightIsSavedAsABaseLight) {
  Entity* e = factory().CreateEntity();
  auto* dir = new c_DirLight();
  dir->intensity = 3.0f;
  e->AttachComponent(dir);
  ASSERT_EQ(Serializer::SerializeScene("dir.txt", false), nullptr);
  // This component was made with new and not by a manager, so the test frees it. It must leave the
  // entity first, and both must happen before the load below replaces the scene.
  e->DetachComponent(dir);
  delete dir;
  const std::string text = ReadFile(Level("dir.txt"));
  EXPECT_NE(text.find("\"c_BaseLight/ComponentID\""), std::string::npos);
  EXPECT_EQ(text.find("lightDir"), std::string::npos);
  Serializer::SerializeScene("dir.txt", true);
  auto* light = factory().GetEntity(0)->GetComponent<c_BaseLight>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->intensity, 3.0f);
}

TEST_F(Levels, AFailedSaveIsLoggedAndKeepsTheOldFile) {
  LoadFixture(Fixture("level.txt"));
  Serializer::LoadScene("keep.txt", false);
  const std::string before = ReadFile(Level("keep.txt"));
  // Makes the scene differ from the file, so a save that went through in part would be noticed.
  Named("Player")->mName = "Renamed";
  xcore::textfile::FileFaultPlan plan;
  plan.mFailWriteAt = 40;
  // The plan is a local variable, so the earlier one must be put back before this test ends.
  xcore::textfile::FileFaultPlan* previous = xcore::textfile::SetFileFaultPlan(&plan);
  engine.ClearLog();
  EXPECT_NE(Serializer::SerializeScene("keep.txt", false), nullptr);
  xcore::textfile::SetFileFaultPlan(previous);
  EXPECT_NE(Log().find("Failed to save the level Assets/Serialization/keep.txt"), std::string::npos) << Log();
  EXPECT_EQ(ReadFile(Level("keep.txt")), before);
}

// A text row is delimited by quotes, so one inside the value cannot be written. Only that row is
// dropped, with a log line naming the entity and the row; the tag and the other variable are saved
// as usual.
TEST_F(Levels, AQuoteInATextLeavesOnlyThatRowOut) {
  Entity* e = factory().CreateEntity();
  e->mName = "The \"best\" door";
  e->mTag = "Door";
  auto* lua = Add<c_Lua>(e);
  scripts.environments[lua] = {{"greeting", ScriptValue(std::string("say \"hi\""))}, {"open", ScriptValue(true)}};
  ASSERT_EQ(Serializer::SerializeScene("quote.txt", false), nullptr);
  EXPECT_NE(Log().find("Entity 0 \"The \"best\" door\": row \"EntityName\" left out"), std::string::npos) << Log();
  EXPECT_NE(Log().find("row \"c_Lua/greeting\" left out"), std::string::npos) << Log();
  // Reading the file back also proves that the rows left out did not spoil its row counts.
  const PropertyRowList rows = sertest::ReadRows(Level("quote.txt"));
  std::vector<std::string> names;
  for (const PropertyRow& row : rows) names.push_back(row.name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EntityTag"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "c_Lua/open"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "EntityName"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "c_Lua/greeting"), 0);
}

// ---- Script components --------------------------------------------------------------

TEST_F(Levels, TwoScriptsOnOneEntityKeepTheirOwnVariables) {
  // Both scripts have a variable "n", so a value sent to the wrong component would show. The file
  // gives 1 to the first and 2 to the second, each row going to the script component opened last.
  scripts.scripts["a.lua"] = {{"n", ScriptValue(0.0)}};
  scripts.scripts["b.lua"] = {{"n", ScriptValue(0.0)}, {"m", ScriptValue(false)}};
  const std::string text =
      std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0", "\"c_Lua/ComponentID\" ;UNSIGNED #3",
                                    "\"c_Lua/mLuaFilePath\" ;STRING \"a.lua\"", "\"c_Lua/n\" ;DOUBLE 1",
                                    "\"c_Lua/ComponentID\" ;UNSIGNED #3", "\"c_Lua/mLuaFilePath\" ;STRING \"b.lua\"",
                                    "\"c_Lua/n\" ;DOUBLE 2", "\"c_Lua/m\" ;BOOL 1"});
  LoadFixture(text);
  Entity* e = factory().GetEntity(0);
  ASSERT_EQ(e->mComponents.at(component_type::Lua).size(), 2u);
  auto* a = static_cast<c_Lua*>(e->mComponents.at(component_type::Lua)[0]);
  auto* b = static_cast<c_Lua*>(e->mComponents.at(component_type::Lua)[1]);
  EXPECT_EQ(VariablesText(scripts.environments[a]), "n=1;");
  EXPECT_EQ(VariablesText(scripts.environments[b]), "m=true;n=2;");

  ASSERT_EQ(Serializer::SerializeScene("two.txt", false), nullptr);
  std::vector<std::string> names;
  for (const PropertyRow& row : sertest::ReadRows(Level("two.txt"))) {
    // Keeps the component and variable rows only. The id rows and the path are dropped, which
    // makes the expected list hold with or without a table for the script component.
    if (row.name.rfind("c_Lua/", 0) == 0 && row.name.find("ComponentBase") == std::string::npos &&
        row.name != "c_Lua/mLuaFilePath") {
      names.push_back(row.name);
    }
  }
  // Each component row is followed by that script's own variables. "m" comes before "n" although
  // the script lists them the other way round.
  EXPECT_EQ(names, (std::vector<std::string>{"c_Lua/ComponentID", "c_Lua/n", "c_Lua/ComponentID", "c_Lua/m",
                                             "c_Lua/n"}));
}

TEST_F(Levels, RowNamesOfAnyLengthAreMatchedWhole) {
  // The second variable is the first one cut to 63 characters. A reader that shortened names to
  // that length would set it instead of the long one, so it must keep its 0. Likewise a long row
  // name that merely starts with "EntityName" must not rename the entity.
  const std::string longName(100, 'v');
  scripts.scripts["long.lua"] = {{longName, ScriptValue(0.0)}, {std::string(63, 'v'), ScriptValue(0.0)}};
  const std::string text = std::string(kTypes) +
                           Record({"\"EntityID\" ;UNSIGNED #0", "\"c_Lua/ComponentID\" ;UNSIGNED #3",
                                   "\"c_Lua/mLuaFilePath\" ;STRING \"long.lua\"",
                                   "\"c_Lua/" + longName + "\" ;DOUBLE 5",
                                   "\"EntityName" + std::string(80, 'x') + "\" ;STRING \"not the name\""});
  LoadFixture(text);
  Entity* e = factory().GetEntity(0);
  EXPECT_EQ(e->mName, "Entity0");
  auto* lua = e->GetComponent<c_Lua>();
  ASSERT_NE(lua, nullptr);
  EXPECT_EQ(std::get<double>(scripts.environments[lua].at(longName)), 5.0);
  EXPECT_EQ(std::get<double>(scripts.environments[lua].at(std::string(63, 'v'))), 0.0);
}

// ---- Position ids -------------------------------------------------------------------

TEST_F(Levels, PositionIds) {
  struct Case {
    const char* what;
    std::vector<uint32_t> existing;  // ids 0.. with these position ids
    bool gap;                        // remove the entity of id count - 1 first
    uint32_t fileValue;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"free value taken as it is", {1, 2}, false, 9, 9},
      // The new entity is id 2 with the provisional position 4 (count + 1):
      // the clash takes the last entity's (its own) position plus one.
      {"clash with another entity", {1, 2}, false, 2, 5},
      // Its own provisional position is no clash.
      {"equal to its own position", {1, 2}, false, 4, 4},
      // No entity has the id count - 1: the highest position plus one.
      {"clash without an entity of id count - 1", {1, 7, 3}, true, 1, 8},
  };
  for (const Case& c : cases) {
    factory().mEntities.clear();
    factory().mNextEntityID = 0;
    for (uint32_t position : c.existing) factory().CreateEntity()->mPosID = position;
    if (c.gap) {
      // Ids 0, 1, 2 -> 0, 2, 3 (ids after the gap), count 3, no id 2 after
      // the entity of id 3 reads: move entity 1 to id 5.
      Entity moved = factory().mEntities.at(1);
      // The entity was copied out first because erasing destroys the one in the map.
      factory().mEntities.erase(1);
      moved.mID = 5;
      factory().mEntities.emplace(5, moved);
      // The ids are now 0, 2 and 5, and the entity read next takes id 1. That makes four entities
      // with no id 3 among them, so the clash is settled by the highest position: 7 + 1 = 8.
      factory().mNextEntityID = 1;
    }
    const std::string text = std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0",
                                                           "\"PosID\" ;UNSIGNED #" + [&] {
                                                             // Unsigned values are written in hexadecimal after
                                                             // the "#": 9 stays "9", while 10 would be "A".
                                                             char hex[16];
                                                             std::snprintf(hex, sizeof hex, "%X", c.fileValue);
                                                             return std::string(hex);
                                                           }()});
    WriteFile(Level("pos.txt"), text);
    // Appending keeps the entities made above, which the position in the file has to clash with.
    ASSERT_EQ(Serializer::AppendScene("pos.txt"), nullptr) << c.what;
    Entity* read = nullptr;
    for (auto& [id, entity] : factory().mEntities) {
      // The entity just read has the id handed out last and, with no name row in the file, the
      // default name built from that id.
      if (entity.mName == "Entity" + std::to_string(id) && id == factory().mNextEntityID - 1) read = &entity;
    }
    ASSERT_NE(read, nullptr) << c.what;
    EXPECT_EQ(read->mPosID, c.expected) << c.what;
  }
}

// ---- Loading screen -------------------------------------------------------------------

std::string EntitiesLevel(int count) {
  // Every record carries the id 0. That is no clash, since ids are given out in the order of
  // reading.
  std::string text = kTypes;
  for (int i = 0; i < count; ++i) {
    text += Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"E" + std::to_string(i) + "\""});
  }
  return text;
}

std::string LoadingScreen() {
  return std::string(kTypes) +
         Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"UILoadingIcon2\"",
                 "\"c_UI/ComponentID\" ;UNSIGNED #14", "\"c_UI/mEndFrame\" ;UNSIGNED #2"}) +
         Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"UILoadingIcon\"",
                 "\"c_UI/ComponentID\" ;UNSIGNED #14", "\"c_UI/mEndFrame\" ;UNSIGNED #2"});
}

TEST_F(Levels, TheLoadingScreenIsDrawnOnEverySeventhEntity) {
  // The two icons are read first and take the ids 0 and 1, so the level's own entities start at id
  // 2.
  WriteFile(Level("LoadingScreen.txt"), LoadingScreen());
  WriteFile(Level("big.txt"), EntitiesLevel(20));
  std::vector<bool> shown;
  // The icons are hidden again by the end of the load, so whether they show must be noted while
  // they are drawn.
  onDraw = [&](const std::vector<c_UI*>& elements) {
    for (c_UI* ui : elements) shown.push_back(ui->display);
  };
  Serializer::LoadScene("big.txt", true);
  // Of 20 entities the 7th and the 14th cause a draw. With two icons each time that makes the four
  // entries checked below.
  EXPECT_EQ(draws, 2);
  ASSERT_EQ(drawnElements.size(), 2u);
  EXPECT_EQ(drawnElements[0], GetUIOf("UILoadingIcon2"));
  EXPECT_EQ(drawnElements[1], GetUIOf("UILoadingIcon"));
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true}));
  // The icons stay in the scene, hidden.
  EXPECT_FALSE(GetUIOf("UILoadingIcon2")->display);
  EXPECT_FALSE(GetUIOf("UILoadingIcon")->display);
  EXPECT_EQ(factory().mEntities.size(), 22u);
  EXPECT_EQ(factory().GetEntity(2)->mName, "E0");
  ExpectConsistentScene();
}

// In another level the same 20 entities would draw the screen twice, so the zero is down to the
// two names.
TEST_F(Levels, NoLoadingScreenForTheMenus) {
  WriteFile(Level("LoadingScreen.txt"), LoadingScreen());
  WriteFile(Level("mainmenu.txt"), EntitiesLevel(20));
  WriteFile(Level("splashscreen.txt"), EntitiesLevel(20));
  Serializer::LoadScene("mainmenu.txt", true);
  Serializer::LoadScene("splashscreen.txt", true);
  EXPECT_EQ(draws, 0);
}

TEST_F(Levels, TheIconStepsAtMostOnceEvery80Milliseconds) {
  WriteFile(Level("LoadingScreen.txt"), LoadingScreen());
  WriteFile(Level("big.txt"), EntitiesLevel(35));
  // The clock moves while the screen is drawn: by these steps, in turn.
  const std::vector<long long> steps = {80'000'000, 79'000'000, 1'000'000, 80'000'000, 80'000'000};
  std::vector<uint32_t> indices;
  onDraw = [&](const std::vector<c_UI*>& elements) {
    c_UI* icon = elements.back();
    // Until the interface table lands the file's mEndFrame is not applied.
    icon->mEndFrame = 2;
    // The index is noted before the clock moves, so a step caused by this draw shows in the next
    // one. The step after the fifth draw can therefore only be seen in the icon itself, once the
    // load is over.
    indices.push_back(icon->currIndex);
    now += steps[indices.size() - 1];
  };
  Serializer::LoadScene("big.txt", true);
  ASSERT_EQ(draws, 5);
  // 0 -> 1 at 80 ms, none at 79 ms, 2 when 80 ms are reached, then 3 wraps
  // to 0 past the end frame, then 1.
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 1, 2, 0}));
  EXPECT_EQ(GetUIOf("UILoadingIcon")->currIndex, 1u);
  // The other icon does not animate.
  EXPECT_EQ(GetUIOf("UILoadingIcon2")->currIndex, 0u);
}

TEST_F(Levels, AMissingLoadingScreenOnlyLeavesItsStepsOut) {
  WriteFile(Level("big.txt"), EntitiesLevel(14));
  Serializer::LoadScene("big.txt", true);
  EXPECT_EQ(factory().mEntities.size(), 14u);
  // The draws still happen at the 7th and 14th entity, just with nothing to show.
  EXPECT_EQ(draws, 2);
  EXPECT_TRUE(drawnElements.empty());
  const std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // LoadingScreen.txt and uitest.txt
  EXPECT_NE(log.find("Assets/Serialization/LoadingScreen.txt"), std::string::npos) << log;

  engine.ClearLog();
  // This screen has an entity of the right name but without an interface component. That is not
  // enough, so the log reports both icons as lacking.
  WriteFile(Level("LoadingScreen.txt"), std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0",
                                                                      "\"EntityName\" ;STRING \"UILoadingIcon\""}));
  // SerializeScene alone does not read the interface scene, so one line is expected here against
  // two above.
  Serializer::SerializeScene("big.txt", true);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), '\n'), 1) << Log();
  EXPECT_NE(Log().find("LoadingScreen.txt lacks \"UILoadingIcon2\" and \"UILoadingIcon\""), std::string::npos)
      << Log();
}

// ---- Scene changes --------------------------------------------------------------------

TEST_F(Levels, TwoChangesInOneFrameLoadTheLastSceneOnce) {
  WriteFile(Level("one.txt"), EntitiesLevel(1));
  WriteFile(Level("two.txt"), EntitiesLevel(2));
  // This entity must still be the only one after both requests; a scene that changed at once would
  // have replaced it.
  factory().CreateEntity();
  Serializer::ChangeScene("one.txt", true);
  Serializer::ChangeScene("two.txt", false);
  EXPECT_EQ(factory().mEntities.size(), 1u);  // nothing happens before the frame ends
  // A load of so small a level reads the clock once, which makes the clock reads a count of loads.
  const int readsBefore = clockReads;
  factory().Update();
  EXPECT_EQ(clockReads - readsBefore, 1);  // one load
  EXPECT_EQ(engine.mCurrentScene, "two.txt");
  // The flag comes from the second request too, so the last one wins with its name and its
  // argument together.
  EXPECT_FALSE(engine.isPlaying);
  EXPECT_EQ(factory().mEntities.size(), 2u);
}

TEST_F(Levels, EveryLoadAppendsTheInterfaceSceneAndASaveDoesNot) {
  WriteFile(Level("uitest.txt"), std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0",
                                                               "\"EntityName\" ;STRING \"UIHud\""}));
  // The level cannot be opened, yet the interface scene is still read and gives the one entity.
  Serializer::LoadScene("missing.txt", true);
  EXPECT_EQ(factory().mEntities.size(), 1u);
  Serializer::LoadScene("../escape.txt", true);
  EXPECT_EQ(factory().mEntities.size(), 1u);
  EXPECT_NE(Log().find("Refused the file name \"../escape.txt\""), std::string::npos) << Log();
  // A save that appended the interface scene would raise the count to two and then to three.
  Serializer::LoadScene("saved.txt", false);
  Serializer::LoadScene("saved.txt", false);
  EXPECT_EQ(factory().mEntities.size(), 1u);
}

TEST_F(Levels, BackslashesAreSeparatorsAndNamesLeavingTheFolderAreRefused) {
  WriteFile(Level("sub/inner.txt"), EntitiesLevel(3));
  Serializer::LoadScene("sub\\inner.txt", true);
  EXPECT_EQ(factory().mEntities.size(), 3u);
  // The file exists where the first two names would lead, from "Assets/Serialization" two folders
  // up. Only the check of the name keeps it from being read.
  WriteFile("outside.txt", EntitiesLevel(2));
  for (const char* name : {"../../outside.txt", "..\\..\\outside.txt", "sub/../../../outside.txt"}) {
    engine.ClearLog();
    EXPECT_NE(Serializer::SerializeScene(name, true), nullptr) << name;
    // The three entities of the earlier load are gone: a refused read still leaves an empty scene
    // behind.
    EXPECT_TRUE(factory().mEntities.empty()) << name;
    EXPECT_NE(Log().find("Refused the file name"), std::string::npos) << name;
  }
  factory().CreateEntity();
  // Names are checked when saving as well. Without that this one would create the file looked for
  // on the next line.
  EXPECT_NE(Serializer::SerializeScene("..\\written.txt", false), nullptr);
  EXPECT_FALSE(std::filesystem::exists("Assets/written.txt"));
  // A folder is not a level.
  std::filesystem::create_directories(Level("folder.txt"));
  EXPECT_NE(Serializer::SerializeScene("folder.txt", true), nullptr);
}

// ---- Broken levels -----------------------------------------------------------------------

struct BadLevel {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string text;
  std::vector<std::string> entitiesAfter;  // names in id order
  const char* logged;
};

class BrokenLevels : public Levels, public ::testing::WithParamInterface<BadLevel> {};

TEST_P(BrokenLevels, EndWithALoggedErrorAndAConsistentScene) {
  // The script has a variable called "EntityName" on purpose: a row that sets it must not rename
  // the entity.
  scripts.scripts["s.lua"] = {{"x", ScriptValue(1.0)}, {"EntityName", ScriptValue(std::string("script"))}};
  const BadLevel& c = GetParam();
  WriteFile(Level("bad.txt"), c.text);
  Serializer::LoadScene("bad.txt", true);
  std::vector<std::string> names;
  for (auto& [id, entity] : factory().mEntities) names.push_back(entity.mName);
  EXPECT_EQ(names, c.entitiesAfter);
  // An empty text is found in any log, so a case that gives one checks only the entities and the
  // consistency of the scene.
  EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  ExpectConsistentScene();
}

const std::string kGood = Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"Good\"",
                                  "\"c_Transform/ComponentID\" ;UNSIGNED #1"});

std::vector<BadLevel> BadLevels() {
  // Two tests below pick entries 3 and 4 by index, so new cases belong at the end. What was read
  // before the fault stays: a record of another kind ends the reading, and the good record after
  // it is not reached. The truncated level keeps the entity it was in the middle of, name
  // included. The record that claims two billion rows yields one entity with a default name and
  // must not reserve space by that number.
  return {
      {"NotProperties", std::string(kTypes) + kGood + Record({"\"EntityID\" ;UNSIGNED #0"}, "Other") + kGood,
       {"Good"}, "Unexpected record"},
      {"NoLeadingEntityID",
       std::string(kTypes) + Record({"\"EntityName\" ;STRING \"lost\"", "\"c_Transform/ComponentID\" ;UNSIGNED #1",
                                     "\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"Late\""}),
       {"Late"}, "2 rows before a record's \"EntityID\" row dropped"},
      {"Truncated",
       std::string(kTypes) + kGood + "\n[ Properties : 3 ]\n{ Name:s Value:? }\n  \"EntityID\" ;UNSIGNED #0\n"
                                     "  \"EntityName\" ;STRING \"Cut\"\n  \"c_Transform/ComponentID\" ;UNSI",
       {"Good", "Cut"}, "Stopped reading Assets/Serialization/bad.txt"},
      {"WrongTypes",
       std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;INT 4", "\"PosID\" ;STRING \"1\"",
                                     "\"ChangeArcPar\" ;INT 0", "\"c_Camera/ComponentID\" ;INT 2",
                                     "\"c_Camera/Zoom\" ;FLOAT 3", "\"c_Transform/ComponentID\" ;UNSIGNED #1",
                                     "\"c_Transform/ComponentBase/id/instance_id\" ;INT 4",
                                     "\"c_Lua/ComponentID\" ;UNSIGNED #3", "\"c_Lua/mLuaFilePath\" ;BOOL 1"}),
       {"Entity0"}, "row \"c_Camera/ComponentID\" holds INT where UNSIGNED belongs"},
      {"ScriptVariablesNamedLikeEntityRows",
       std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"Scripted\"",
                                     "\"c_Lua/ComponentID\" ;UNSIGNED #3", "\"c_Lua/mLuaFilePath\" ;STRING \"s.lua\"",
                                     "\"c_Lua/EntityName\" ;STRING \"hijack\"", "\"c_Lua/myEntityID\" ;DOUBLE 1",
                                     "\"c_Lua/myComponentID\" ;DOUBLE 2", "\"c_Lua/playerPosID\" ;DOUBLE 3",
                                     "\"c_Lua/EntityID\" ;UNSIGNED #0"}),
       {"Scripted"}, ""},
      {"ARecordClaimingTwoBillionRows",
       std::string(kTypes) + kGood + "\n[ Properties : 2000000000 ]\n{ Name:s Value:? }\n  \"EntityID\" ;UNSIGNED #0\n",
       {"Good", "Entity1"}, "Stopped reading"},
      {"Empty", "", {}, "Could not open the level Assets/Serialization/bad.txt"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenLevels, ::testing::ValuesIn(BadLevels()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Levels, WrongTypesLeaveEverythingElseRead) {
  WriteFile(Level("bad.txt"), BadLevels()[3].text);
  Serializer::LoadScene("bad.txt", true);
  Entity* e = factory().GetEntity(0);
  EXPECT_EQ(e->mName, "Entity0");
  // The row holds 0 as an INT and is ignored, so the default of true stands.
  EXPECT_TRUE(e->mChangeArcPar);
  // A wrongly typed "ComponentID" makes no component, and leaves none current.
  EXPECT_EQ(e->GetComponent<c_Camera>(), nullptr);
  auto* t = e->GetComponent<c_Transform>();
  ASSERT_NE(t, nullptr);
  // The file asks for 4 with the wrong type, so the id given on creation remains.
  EXPECT_EQ(t->id.instance_id, 0u);
  auto* lua = e->GetComponent<c_Lua>();
  ASSERT_NE(lua, nullptr);
  // Without a path there is no script to load, which the empty list of loads confirms.
  EXPECT_EQ(lua->mLuaFilePath, "");
  EXPECT_TRUE(scripts.loads.empty());
  for (const char* row : {"\"EntityName\" holds INT where STRING", "\"PosID\" holds STRING where UNSIGNED",
                          "\"ChangeArcPar\" holds INT where BOOL", "instance_id\" holds INT where UNSIGNED",
                          "\"c_Lua/mLuaFilePath\" holds BOOL where STRING"}) {
    EXPECT_NE(Log().find(row), std::string::npos) << row << "\n" << Log();
  }
}

TEST_F(Levels, ScriptVariablesNeverChangeTheEntity) {
  scripts.scripts["s.lua"] = {{"x", ScriptValue(1.0)}, {"EntityName", ScriptValue(std::string("script"))}};
  // Entry 4 holds script rows whose names end like those of an entity. Only the row
  // "c_Lua/EntityName" has an effect, because the script defines a variable of that name. The
  // others name variables that it lacks, and "c_Lua/EntityID" must not begin a second entity.
  WriteFile(Level("bad.txt"), BadLevels()[4].text);
  Serializer::LoadScene("bad.txt", true);
  ASSERT_EQ(factory().mEntities.size(), 1u);
  Entity* e = factory().GetEntity(0);
  EXPECT_EQ(e->mName, "Scripted");
  EXPECT_EQ(e->mComponents.size(), 1u);
  auto* lua = e->GetComponent<c_Lua>();
  ASSERT_NE(lua, nullptr);
  EXPECT_EQ(VariablesText(scripts.environments[lua]), "EntityName='hijack';x=1;");
}

TEST_F(Levels, ScriptRowsOutsideAScriptComponentAreDropped) {
  const std::string text =
      std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0", "\"c_Lua/mLuaFilePath\" ;STRING \"s.lua\"",
                                    "\"c_Transform/ComponentID\" ;UNSIGNED #1", "\"c_Lua/x\" ;DOUBLE 4"});
  LoadFixture(text);
  EXPECT_TRUE(scripts.loads.empty());
  EXPECT_NE(Log().find("2 script rows outside a c_Lua component dropped"), std::string::npos) << Log();
}

}  // namespace
