// Levels holding every one of the eighteen component kinds: components whose
// records carry nothing but their "ComponentID" row come up with their
// classes' defaults, and an entity with one component of each kind, every
// value moved off its default, saves and loads back equal.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/c_Pathfinding.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/PropertyRows.h"
#include "tests/support/SerializerFixture.h"

namespace {

using sertest::kTypes;
using sertest::Record;
using sertest::WriteFile;

// The eighteen kinds: the name their "ComponentID" rows carry and their type.
struct Kind {
  // Serves both as the prefix of the "ComponentID" row and as the text that fGetName must return.
  const char* name;
  unsigned type;
};
// The numbers have gaps, with no 4, 17 or 18, so a type must never be taken from an entry's index.
// The tests use the length of this table as the expected number of components.
constexpr Kind kKinds[] = {
    {"c_Graphics", 0},       {"c_Transform", 1},     {"c_Camera", 2},         {"c_Lua", 3},
    {"c_AABBCollider", 5},   {"c_CapsuleCollider", 6}, {"c_OOBBCollider", 7}, {"c_PlaneCollider", 8},
    {"c_SphereCollider", 9}, {"c_Rigidbody", 10},    {"c_SkyBox", 11},        {"c_Logic", 12},
    {"c_Input", 13},         {"c_Audio", 14},        {"c_BaseLight", 15},     {"c_Pathfinding", 16},
    {"c_ShadowStretching", 19}, {"c_UI", 20},
};

// A value as text, floats with every digit they need.
std::string Text(const PropertyValue& value) {
  // The longest float in this format takes 15 characters, so three of them with brackets and
  // spaces fit well within the buffer.
  char text[128];
  switch (value.Index()) {
    // Nine significant digits are enough to tell any two floats apart, so equal texts mean equal
    // values. This is why 0.1f appears as 0.100000001 in the table of defaults.
    case 2: std::snprintf(text, sizeof text, "%.9g", std::get<float>(value)); return text;
    case 9: {
      const Vector3f& v = std::get<Vector3f>(value);
      std::snprintf(text, sizeof text, "(%.9g %.9g %.9g)", v.x, v.y, v.z);
      return text;
    }
    // The remaining types share one formatter, whose output keeps them apart: strings are in
    // quotes, unsigned numbers end in "u" and signed ones are bare.
    default: return test::ValueText(value);
  }
}

// Handle rows hold the component's own ids and not a setting, so they have no fixed default. The
// tests compare the id fields directly instead.
bool IsHandleRow(const std::string& path) { return path.find("/ComponentBase/id/") != std::string::npos; }

// The saved rows of a component other than its handle's, as text.
std::map<std::string, std::string> ValueRows(ComponentBase& component) {
  // The rows come from the same collector that MoveOffDefaults uses, so both see the same set of
  // paths. Each path starts with the class name, which lets the callers merge the maps of several
  // components without clashes.
  PropertyRowList rows;
  Serializer::CollectComponentRows(component, rows);
  std::map<std::string, std::string> out;
  for (const PropertyRow& row : rows) {
    if (!IsHandleRow(row.name)) out[row.name] = Text(row.value);
  }
  return out;
}

// ---- Defaults -------------------------------------------------------------------

// Every saved row of a new component of each kind with the data model's
// default, written out from the class descriptions.
std::map<std::string, std::string> DefaultRows() {
  std::map<std::string, std::string> rows;
  // Puts the prefix before each path, so it must end in "/". For example "c_Camera/" and "Zoom"
  // give "c_Camera/Zoom".
  auto add = [&](const std::string& prefix, const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [path, value] : entries) rows[prefix + path] = value;
  };
  // Shared by c_Graphics and c_SkyBox, whose rows contain the whole graphics set under a longer
  // prefix. Only the model name differs between the two.
  auto graphics = [&](const std::string& p, const char* model) {
    add(p, {{"model.directory", std::string("\"") + model + "\""},
            {"isActive", "true"},
            {"playAnimationOnce", "false"},
            {"currentAnim", "0u"},
            {"currentAnimationTime", "0"},
            {"playSpeed", "1"},
            {"useDefaultMaterial", "true"},
            {"draw", "true"},
            {"haveShadow", "true"},
            {"material[]", "1"},
            {"material[0]/NormalTexture/path", "\"Default_norm.dds\""},
            {"material[0]/DiffuseTexture/path", "\"Default_diff.dds\""},
            {"material[0]/SpecularTexture/path", "\"Default_spec.dds\""},
            {"material[0]/shininess", "64"},
            {"transparency", "1"},
            {"fixCamPos", "(0 0 0)"}});
  };
  // The five collider kinds repeat these four rows under their own class name, as in
  // "c_SphereCollider/c_Collider/isTrigger".
  auto collider = [&](const std::string& cls) {
    add(cls + "/c_Collider/", {{"isEnable", "true"}, {"isTrigger", "false"}, {"colliderTag", "1"}, {"offset", "(0 0 0)"}});
  };

  graphics("c_Graphics/", "cube.fbxmvn");
  add("c_Transform/", {{"mScale", "(1 1 1)"}, {"mTrans", "(0 0 0)"}, {"mRotation", "(0 0 0)"}, {"mUpdate", "false"}});
  add("c_Camera/", {{"Position", "(0 0 0)"},
                    {"Yaw", "-90"},
                    {"Pitch", "0"},
                    {"MovementSpeed", "2.5"},
                    {"MouseSensitivity", "0.100000001"},
                    {"Zoom", "45"},
                    {"Near", "0.100000001"},
                    {"Far", "300"},
                    {"isMainCamera", "false"}});
  add("c_Lua/", {{"mLuaFilePath", "\"\""}});
  collider("c_AABBCollider");
  add("c_AABBCollider/", {{"mScale", "(1 1 1)"}, {"mCentre", "(0 0 0)"}, {"mExtents", "(1 1 1)"},
                          {"mRotationAffect90", "false"}});
  collider("c_CapsuleCollider");
  add("c_CapsuleCollider/", {{"mHeight", "1"}, {"mRadius", "1"}, {"mCentre", "(0 0 0)"}});
  collider("c_OOBBCollider");
  add("c_OOBBCollider/", {{"mScale", "(1 1 1)"}, {"mCentre", "(0 0 0)"}, {"mExtents", "(1 1 1)"}});
  collider("c_PlaneCollider");
  add("c_PlaneCollider/", {{"mScale", "(1 0 1)"}, {"mCentre", "(0 0 0)"}, {"mExtents", "(1 0 1)"}});
  collider("c_SphereCollider");
  add("c_SphereCollider/", {{"mRadius", "1"}, {"mCentre", "(0 0 0)"}});
  // 9.80000019 is how 9.8f looks with nine digits. A default changed in the class has to be
  // changed here as well, in this same form.
  add("c_Rigidbody/", {{"mMass", "1"},
                       {"mGravity", "9.80000019"},
                       {"mFriction", "0"},
                       {"mBounciness", "0.5"},
                       {"mMaxSpeed", "1000000"},
                       {"mSpeedLimit", "0"},
                       {"mTotalForce", "(0 0 0)"},
                       {"mVelocity", "(0 0 0)"},
                       {"mAcceleration", "(0 0 0)"},
                       {"mRotationalForce", "(0 0 0)"},
                       {"mRotationalVel", "(0 0 0)"},
                       {"mFuturePos", "(0 0 0)"},
                       {"mIsKinematic", "false"},
                       {"mUseGravity", "false"},
                       {"mHasSpeedLimit", "false"},
                       {"mConstraintRotX", "false"},
                       {"mConstraintRotY", "false"},
                       {"mConstraintRotZ", "false"},
                       {"mConstraintPosX", "false"},
                       {"mConstraintPosY", "false"},
                       {"mConstraintPosZ", "false"},
                       {"mSecondLayerResolve", "(0 0 0)"}});
  graphics("c_SkyBox/c_Graphics/", "tmp");
  add("c_SkyBox/", {{"right", "\"Assets/Textures/skybox_right_diff.dds\""},
                    {"left", "\"Assets/Textures/skybox_left_diff.dds\""},
                    {"top", "\"Assets/Textures/skybox_top_diff.dds\""},
                    {"bottom", "\"Assets/Textures/skybox_down_diff.dds\""},
                    {"front", "\"Assets/Textures/skybox_front_diff.dds\""},
                    {"back", "\"Assets/Textures/skybox_back_diff.dds\""},
                    {"scale", "(0 0 0)"}});
  // No machine until the scene starts: the machine's scope gives no rows.
  add("c_Logic/", {{"mHealth", "100"},
                   {"mShadowEnergy", "100"},
                   {"stateMachineID", "0"},
                   {"mCamPanFinalPos", "(0 0 0)"},
                   {"mCamDoorPos", "(0 0 0)"},
                   {"mCamDoorOrientation", "(0 0 0)"},
                   {"patrolTime", "6"},
                   {"idleTime", "2"},
                   {"moveSpeed", "2.5"},
                   {"numOfLocks", "1"},
                   {"doorToUnlock", "\"Door\""},
                   {"mFinalRotationForLightSwitch", "270"},
                   {"Types", "\"NONE\""}});
  // c_Input saves its handle only.
  add("c_Audio/", {{"mFileName", "\"pupwhimper.wav\""},
                   {"mLooping", "false"},
                   {"mPlaySound", "false"},
                   {"mVolume", "1"},
                   {"mStopLoop", "false"},
                   {"mIs3D", "false"}});
  // gammaValue is 2.2f written with nine digits.
  add("c_BaseLight/", {{"position", "(0 0 0)"},
                       {"ambient", "(1 1 1)"},
                       {"diffuse", "(1 1 1)"},
                       {"specular", "(1 1 1)"},
                       {"castShadow", "true"},
                       {"isActive", "true"},
                       {"gamma", "true"},
                       {"gammaValue", "2.20000005"},
                       {"intensity", "1"}});
  add("c_Pathfinding/", {{"navmeshID", "0"}, {"req.goal", "(0 0 0)"}});
  add("c_ShadowStretching/", {{"mIsActive", "false"}, {"mIsShadow", "false"}});
  // The "u" after a number matters: "0u" is an unsigned value, while mChangeTo is signed and may
  // be -1. A member that changes its type therefore fails the comparison even when its number
  // stays the same.
  add("c_UI/", {{"hdlr", "0u"},
                {"display", "false"},
                {"ignoreDepth", "true"},
                {"offset", "(0 0 0)"},
                {"gamma", "false"},
                {"drawScale", "(0 0 0)"},
                {"timer", "0"},
                {"changeAnimationTimer", "1"},
                {"currIndex", "0u"},
                {"spriteSheetTextureName", "\"Assets/Textures/TEMP.dds\""},
                {"numOfRow", "1u"},
                {"numOfCol", "1u"},
                {"refresh", "false"},
                {"mUIName", "\" \""},
                {"mUIType", "0u"},
                {"mUIGroup", "0u"},
                {"message", "\"NULL\""},
                {"fontColor", "(0 0 0)"},
                {"tintColor", "(1 1 1)"},
                {"mAlpha", "1"},
                {"fontName", "\"Assets/Fonts/AdobeGothicStd-Bold.otf\""},
                {"writeMessage", "true"},
                {"scale", "(1 1 1)"},
                {"trans", "(0 0 0)"},
                {"mStartFrame", "0u"},
                {"mEndFrame", "0u"},
                {"mLoop", "false"},
                {"mDisplayAfter", "false"},
                {"mChangeTo", "-1"},
                {"mAnimationRate", "0.0160000008"},
                {"mSlideState", "false"},
                {"mSliderActivated", "false"},
                {"mStartPosition", "(0 0 0)"},
                {"mEndPosition", "(0 0 0)"},
                {"mSliderCurrTime", "0"},
                {"mSliderEndTime", "1"}});
  return rows;
}

class AllKinds : public sertest::SerializerTest {
 protected:
  // The components of an entity by type, one each.
  std::map<unsigned, ComponentBase*> ByType(Entity* entity) {
    std::map<unsigned, ComponentBase*> out;
    for (auto& [type, list] : entity->mComponents) {
      // A second component of the same type is reported here, and only the first goes into the
      // map, so the caller's count of kinds stays meaningful.
      EXPECT_EQ(list.size(), 1u) << "type " << type;
      if (!list.empty()) out[static_cast<unsigned>(type)] = list.front();
    }
    return out;
  }
};

TEST_F(AllKinds, ComponentsWithOnlyTheirIdRowsLoadWithTheirDefaults) {
  // A mesh exists before the level is read: a new path component searches
  // the first one.
  g_s_Logic->CreateNavMesh();
  // The entity rows come first, then one id row for each kind, such as "c_Camera/ComponentID" with
  // 2. No other component row is given, so whatever value a component has after loading came from
  // its class.
  std::vector<std::string> record = {"\"EntityID\" ;UNSIGNED 0", "\"EntityName\" ;STRING \"Everything\""};
  for (const Kind& kind : kKinds) {
    record.push_back(std::string("\"") + kind.name + "/ComponentID\" ;UNSIGNED " + std::to_string(kind.type));
  }
  WriteFile(Level("defaults.txt"), kTypes + Record(record));
  // True as the second argument means loading; the round trip below passes false to save.
  Serializer::LoadScene("defaults.txt", true);
  ExpectConsistentScene();

  Entity* entity = Named("Everything");
  ASSERT_NE(entity, nullptr);
  std::map<unsigned, ComponentBase*> components = ByType(entity);
  ASSERT_EQ(components.size(), std::size(kKinds));

  std::map<std::string, std::string> loaded;
  for (const Kind& kind : kKinds) {
    // The subscript adds a null entry when a kind is missing, which the assertion on the next line
    // turns into a failure that names the kind.
    ComponentBase* component = components[kind.type];
    ASSERT_NE(component, nullptr) << kind.name;
    EXPECT_EQ(component->fGetName(), kind.name);
    EXPECT_EQ(component->GetType(), static_cast<int>(kind.type));
    EXPECT_EQ(component->id.type_id, kind.type) << kind.name;  // from the "ComponentID" row
    EXPECT_EQ(component->entityID, entity->mID) << kind.name;
    for (const auto& [path, value] : ValueRows(*component)) loaded[path] = value;
  }
  const std::map<std::string, std::string> expected = DefaultRows();
  // Compares row by row and not map against map, so each wrong or missing path gets its own
  // message. The loop further down covers the other direction, rows that exist but are not in the
  // table.
  for (const auto& [path, value] : expected) {
    auto it = loaded.find(path);
    if (it == loaded.end()) {
      ADD_FAILURE() << "no row " << path;
    } else {
      EXPECT_EQ(it->second, value) << path;
    }
  }
  for (const auto& [path, value] : loaded) EXPECT_EQ(expected.count(path), 1u) << "unexpected row " << path;

  // Members no row reaches start as their classes say.
  auto* shadow = entity->GetComponent<c_ShadowStretching>();
  EXPECT_EQ(shadow->mSurfaceLift, 0.001f);
  EXPECT_EQ(shadow->mSurfaceDir, Vector3f(0, -1, 0));
  EXPECT_EQ(shadow->mShadowEntityId, 0);
  EXPECT_TRUE(shadow->mEdge.empty());
  auto* path = static_cast<c_Pathfinding*>(entity->fGetComponent(component_type::Pathfinding));
  // The component starts with a mesh although no row names one. It is the first in the list, which
  // is why the mesh had to be made before loading.
  EXPECT_EQ(path->Mesh(), g_s_Logic->mNavMeshes.front());
  auto* logic = entity->GetComponent<c_Logic>();
  EXPECT_EQ(logic->mStateMachine, nullptr);
  // The same default seen from the other side: the "Types" row gives the name "NONE" for this
  // number.
  EXPECT_EQ(logic->type, 0);
  EXPECT_EQ(logic->mMaxHiddenFactor, 3.0f);
  EXPECT_EQ(entity->GetComponent<c_Audio>()->mFileName, "pupwhimper.wav");
}

// ---- Round trip -------------------------------------------------------------------

// Moves a value off what it is.
PropertyValue Moved(const PropertyValue& value) {
  // The cases are the positions of the types within PropertyValue. For example the signed -1
  // becomes 2, the float 1 becomes 1.75, "Door" becomes "Doorx" and (1 1 1) becomes (2 3.5 -2).
  // The three axes move by different amounts, so swapped axes would show up. A type without a case
  // comes back unchanged.
  switch (value.Index()) {
    case 0: return std::get<int32_t>(value) + 3;
    case 1: return !std::get<bool>(value);
    case 2: return std::get<float>(value) + 0.75f;
    case 3: return std::get<uint32_t>(value) + 2u;
    case 6: return std::get<std::string>(value) + "x";
    case 9: {
      const Vector3f v = std::get<Vector3f>(value);
      return Vector3f{v.x + 1, v.y + 2.5f, v.z - 3};
    }
    default: return value;
  }
}

// Moves every saved value of the component off its default. Names of an
// enumeration take another name of their table; list counts stay.
void MoveOffDefaults(ComponentBase& component) {
  const property::table& table = component.GetPropertyTable();
  // The table works on the object it describes, so the base pointer has to be converted before a
  // path can be set on it.
  void* object = table.ObjectFromBase(&component);
  // The rows are gathered in full before the first change, so the loop runs over a fixed list
  // while the component's values move.
  PropertyRowList rows;
  Serializer::CollectComponentRows(component, rows);
  for (const PropertyRow& row : rows) {
    // Handle rows are the component's identity and must stay. A new count would resize a list, and
    // the rows already gathered for its elements would no longer fit it.
    if (IsHandleRow(row.name) || row.name.ends_with("[]")) continue;
    // This row accepts only names from the enumeration's table. Adding "x" as for other strings
    // would give "NONEx", which is not one of them.
    PropertyValue moved = row.name == "c_Logic/Types" ? PropertyValue(std::string("DOORSWITCH")) : Moved(row.value);
    // A failed assertion leaves only this function. The calling test records the failure but
    // carries on with the next component.
    ASSERT_TRUE(table.SetByQualifiedPath(object, row.name, moved)) << row.name;
  }
}

TEST_F(AllKinds, AnEntityWithEveryKindOffItsDefaultsSavesAndLoadsBackEqual) {
  Entity* entity = factory().CreateEntity();
  entity->mName = "Everything";
  entity->mTag = "Gadget";
  entity->mArchetypeParent = "Gizmo";
  entity->mChangeArcPar = false;
  for (const Kind& kind : kKinds) {
    ComponentBase* made = factory().AddComponent(entity, static_cast<int>(kind.type), true);
    ASSERT_NE(made, nullptr) << kind.name;
    // Types 0 and 11 are c_Graphics and c_SkyBox, the two kinds with a material list.
    if (kind.type == 0 || kind.type == 11) {
      // Two materials rather than the one a graphics component starts with.
      const property::table& table = made->GetPropertyTable();
      const std::string prefix = kind.type == 0 ? "c_Graphics/" : "c_SkyBox/c_Graphics/";
      // Setting the count row resizes the list. It has to come before MoveOffDefaults, which
      // gathers the rows that exist at that moment; done later, the second material would keep its
      // starting values.
      ASSERT_TRUE(table.SetByQualifiedPath(table.ObjectFromBase(made), prefix + "material[]", PropertyValue(2)));
    }
    MoveOffDefaults(*made);
  }
  // A machine makes the logic component write its rows, which read into a
  // component that has none yet and so change nothing.
  auto* logic = entity->GetComponent<c_Logic>();
  // The machine is attached after all values have been moved. Present earlier, its rows would be
  // gathered and altered by MoveOffDefaults as well.
  logic->mStateMachine = new StateMachine();
  logic->mStateMachine->mOwner = logic;
  // Two different states, so the list has an element 1 to check. Its number 4 is saved under the
  // name "MOVEMENT".
  logic->mStateMachine->mStateTypes = {1, 4};
  logic->mStateMachine->mTransitionPrefabs.push_back(TransitionPrefab{});

  // Everything saved is off its default.
  std::map<unsigned, ComponentBase*> before = ByType(entity);
  ASSERT_EQ(before.size(), std::size(kKinds));
  const std::map<std::string, std::string> defaults = DefaultRows();
  std::map<std::string, std::string> saved;
  for (auto& [type, component] : before) {
    for (const auto& [path, value] : ValueRows(*component)) {
      saved[path] = value;
      // Counts were left alone on purpose, and the machine's rows have no entry in the table of
      // defaults.
      if (path.ends_with("[]") || path.starts_with("c_Logic/mStateMachine/")) continue;
      auto it = defaults.find(path);
      // The second material has rows that the defaults lack, since a new component has only one.
      // Those rows are passed over here but still take part in the comparison after loading.
      if (it != defaults.end()) {
        EXPECT_NE(value, it->second) << path << " is still at its default";
      }
    }
  }
  EXPECT_EQ(saved["c_Graphics/material[]"], "2");
  EXPECT_EQ(saved["c_Logic/Types"], "\"DOORSWITCH\"");
  EXPECT_EQ(saved["c_Logic/mStateMachine/List of states[1]"], "\"MOVEMENT\"");
  std::map<unsigned, uint32_t> instanceIds;
  // The ids are copied out as plain numbers, so the check after loading does not need the old
  // components.
  for (auto& [type, component] : before) instanceIds[type] = component->id.instance_id;

  Serializer::LoadScene("everything.txt", false);
  Serializer::LoadScene("everything.txt", true);
  ExpectConsistentScene();
  // Rows that lead nowhere, as the machine's do on loading, must be skipped without ending the
  // read. A stop in the middle would lose whatever comes after them.
  EXPECT_EQ(Log().find("Stopped reading"), std::string::npos) << Log();

  Entity* loaded = Named("Everything");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->mTag, "Gadget");
  EXPECT_EQ(loaded->mArchetypeParent, "Gizmo");
  EXPECT_FALSE(loaded->mChangeArcPar);
  std::map<unsigned, ComponentBase*> after = ByType(loaded);
  ASSERT_EQ(after.size(), std::size(kKinds));
  std::map<std::string, std::string> read;
  for (auto& [type, component] : after) {
    EXPECT_EQ(component->id.type_id, type);
    // Unlike entity ids in an archetype, a component's instance id comes back from the file
    // unchanged.
    EXPECT_EQ(component->id.instance_id, instanceIds[type]) << "type " << type;
    for (const auto& [path, value] : ValueRows(*component)) read[path] = value;
  }
  // The machine's rows were written and resolve to nothing.
  std::map<std::string, std::string> want;
  for (const auto& [path, value] : saved) {
    // The loaded component has no machine, so it gives no such rows, and they have to be taken out
    // of what is expected.
    if (!path.starts_with("c_Logic/mStateMachine/")) want[path] = value;
  }
  // Makes sure that the filter removed something. If the machine had written no rows, the two
  // sizes would be equal and the test would not have covered that case.
  EXPECT_NE(want.size(), saved.size());
  // Compares the complete maps, so a row that is missing, added or changed by saving and loading
  // fails here.
  EXPECT_EQ(read, want);
  EXPECT_EQ(loaded->GetComponent<c_Logic>()->mStateMachine, nullptr);
  // The row holds the name "DOORSWITCH" and the member holds its number, so this shows that the
  // name was turned back into 9 on loading.
  EXPECT_EQ(loaded->GetComponent<c_Logic>()->type, 9);
  EXPECT_EQ(loaded->GetComponent<c_Lua>()->mLuaFilePath, "x");
}

}  // namespace
