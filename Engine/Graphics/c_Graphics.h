#pragma once
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Graphics/Material.h"
#include "Engine/Graphics/Model.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

class ModelLoader;
class TextureCache;
class c_Transform;
class s_Graphics;

// The owner entity's transform as the passes last found it. A copy of a
// component belongs to another entity: copying gives an empty link and
// assigning keeps the target's own.
class TransformLink {
 public:
  TransformLink() = default;
  TransformLink(const TransformLink&) {}
  TransformLink& operator=(const TransformLink&) { return *this; }

  ComponentRef<c_Transform> mTransform;
};

// Where a c_Graphics is filed in the graphics system's render lists (the
// instance groups): the system and the model name it was filed under, which
// stays right when the model name changes later. A copy of a component is
// filed nowhere, so copying this gives an empty slot and assigning keeps the
// target's own.
class InstanceGroupSlot {
 public:
  InstanceGroupSlot() = default;
  InstanceGroupSlot(const InstanceGroupSlot&) {}
  InstanceGroupSlot& operator=(const InstanceGroupSlot&) { return *this; }

  s_Graphics* mOwner = nullptr;
  std::string mName;
};

// Puts a model on an entity, with its own material list, its animation state
// and its draw flags.
class c_Graphics : public ComponentOf<c_Graphics> {
 public:
  static constexpr ComponentType kComponentType = component_type::Graphics;

  c_Graphics() = default;
  c_Graphics(const c_Graphics&) = default;
  c_Graphics& operator=(const c_Graphics&) = default;
  // Leaves the render lists it is in.
  ~c_Graphics() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Graphics"; }

  // Loads the model named by model.directory through the loader (which
  // keeps it), and gives the component's own materials their textures from
  // the cache: a bare file name is looked for in "Assets/Textures/", a path
  // with a folder is used as written. Only the texture names (ids) are
  // filled; the stored paths stay as they are.
  virtual void LoadModel(TextureCache& textures, ModelLoader& loader);
  // Starts clip `clip`: currentAnim = clip, playAnimationOnce = once,
  // isDoneOnce cleared, and the clock at 0, or, when playSpeed is negative,
  // at the clip's end (its length over the animation's ticks per second, 25
  // when unset; the whole animation when the model has no clips). A clip
  // index the model does not have, or a model that is not animated, starts
  // at 0.
  void ChangeAnimations(uint32_t clip, bool once);

  // An inactive component is neither drawn nor animated.
  bool isActive = true;
  // Only the model's file name (directory) is used by the component.
  Model model;
  // The component's own materials (property "material").
  std::vector<Material> materials{Material{}};
  // When false, some draws use `materials` in place of the model's.
  bool useDefaultMaterial = true;
  // Bone matrices written by the animation update.
  std::vector<Matrix4x4> bones;
  // Animation clock in seconds.
  float currentAnimationTime = 0.0f;
  // Stop at the clip's end instead of looping.
  bool playAnimationOnce = false;
  // Set when a play-once clip has ended.
  bool isDoneOnce = false;
  // Clip index.
  uint32_t currentAnim = 0;
  // Clock rate; negative plays backwards.
  float playSpeed = 1.0f;
  bool draw = true;
  // Casts shadows.
  bool haveShadow = true;
  // Alpha; anything but exactly 1 draws the model as transparent.
  float transparency = 1.0f;
  // Stored and saved; not read by the renderer.
  Vector3f fixCamPos{};
  // Where the passes found the entity's transform (not copied).
  TransformLink cachedTransform;
  InstanceGroupSlot mInstanceGroup;
};
