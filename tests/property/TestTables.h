#pragma once
// Small classes with tables shaped like the engine's components, used by the
// property tests only.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vector.h"
#include "Engine/Property/Properties.h"

namespace test {

// A component handle: three fixed entries.
struct Handle {
  uint32_t instance_id = 0;
  uint32_t type_id = 0;
  bool type_id_is_set = false;
  static const property::table& StaticPropertyTable();
};

// The component root: one scope "id" into the handle.
class ComponentRoot : public property::base {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  int entityID = 0;
  Handle mHandle;
};

// Entries named like a transform ("c_Transform": 5 entries, 20 slots).
class Transform : public ComponentRoot {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  Vector3f mScale{1, 1, 1};
  Vector3f mTrans;
  Vector3f mRotation;
  bool mUpdate = false;
};

// Entries named like an audio component ("c_Audio": 7 entries, 28 slots).
class Audio : public ComponentRoot {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  std::string mFileName;
  bool mLooping = false;
  bool mPlaySound = false;
  float mVolume = 1.0f;
  bool mStopLoop = false;
  bool mIs3D = false;
};

struct Texture {
  std::string path;
  static const property::table& StaticPropertyTable();
};

struct Material {
  Texture NormalTexture{"n.dds"};
  Texture DiffuseTexture{"d.dds"};
  float shininess = 64.0f;
  static const property::table& StaticPropertyTable();
};

// A polymorphic node, reached through pointers.
class Node : public property::base {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  int mWeight = 0;
  bool mActive = true;  // flags function: always unsaved and unlisted
};

// A second base before property::base, so the property::base part does not
// sit at the start of the object.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {1, 2, 3};
};
class OffsetNode : public Padding, public property::base {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  std::string mLabel = "offset";
};

inline constexpr property::enum_row kSampleTypes[] = {
    {"NONE", 0}, {"PLAYER", 1}, {"ENEMY", 2}, {"DOOR", 3}, {"MOVEMENT", 4},
};

// A component shaped like the engine's larger ones.
class Sample : public ComponentRoot {
 public:
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  Handle mOwner;                         // member scope
  struct { std::string directory = "cube.fbxmvn"; } model;  // nested member, reached by a projection
  std::vector<Material> material;        // list of scopes
  std::vector<Vector3f> mPath;           // list of values
  std::vector<Vector3f> mSpare;          // list that stays empty
  int mType = 0;                         // enum by name
  float mCached = 0.0f;                  // unsaved
  bool mSecret = false;                  // unlisted
  bool mPrefab = true;                   // drives the flags of mStates
  std::vector<int> mStates;              // enum-name list, flags from mPrefab
  Node* mNode = nullptr;                 // object pointer scope
  std::vector<property::base*> mNodes;   // list of objects
  unsigned mCount = 0;
};

}  // namespace test
