/*
 * Defines the property tables of the test types, each tying member pointers to the names the
 * members are listed under. Each StaticPropertyTable holds its table as a function-local static
 * constexpr object, so it is built at compile time, and the reference returned stays valid and is
 * the same at every call. The listed names are strings of their own and need not match the C++
 * names: Handle is listed as "BaseHandle".
 */
#include "tests/property/TestTables.h"

namespace test {

using property::BaseScope;
using property::Member;
namespace flags = property::flags;

const property::table& Handle::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Handle>("BaseHandle",
      Member<&Handle::instance_id>("instance_id").Flags(flags::m_isFixed),
      Member<&Handle::type_id>("type_id").Flags(flags::m_isFixed),
      Member<&Handle::type_id_is_set>("type_id_is_set").Flags(flags::m_isFixed));
  return table;
}

const property::table& ComponentRoot::StaticPropertyTable() {
  // mHandle is listed as "id", so a lookup by the member's C++ name would not match this entry.
  static constexpr auto table = property::MakeTable<ComponentRoot>("ComponentBase",
      Member<&ComponentRoot::mHandle>("id"));
  return table;
}

const property::table& Transform::StaticPropertyTable() {
  // BaseScope names ComponentRoot and the string its own table carries, "ComponentBase"; keep the
  // two the same when renaming.
  static constexpr auto table = property::MakeTable<Transform>("c_Transform",
      BaseScope<ComponentRoot>("ComponentBase"),
      Member<&Transform::mScale>("mScale"),
      Member<&Transform::mTrans>("mTrans"),
      Member<&Transform::mRotation>("mRotation"),
      Member<&Transform::mUpdate>("mUpdate"));
  return table;
}

const property::table& Audio::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Audio>("c_Audio",
      BaseScope<ComponentRoot>("ComponentBase"),
      Member<&Audio::mFileName>("mFileName"),
      Member<&Audio::mLooping>("mLooping"),
      Member<&Audio::mPlaySound>("mPlaySound"),
      Member<&Audio::mVolume>("mVolume"),
      Member<&Audio::mStopLoop>("mStopLoop"),
      Member<&Audio::mIs3D>("mIs3D"));
  return table;
}

const property::table& Texture::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Texture>("Texture",
      Member<&Texture::path>("path"));
  return table;
}

const property::table& Material::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Material>("Material",
      Member<&Material::NormalTexture>("NormalTexture"),
      Member<&Material::DiffuseTexture>("DiffuseTexture"),
      Member<&Material::shininess>("shininess"));
  return table;
}

const property::table& Node::StaticPropertyTable() {
  // mActive takes its flags from a function of the object instead of a constant, though this one
  // gives 6 for every Node.
  static constexpr auto table = property::MakeTable<Node>("Node",
      Member<&Node::mWeight>("mWeight"),
      Member<&Node::mActive>("mActive").Flags<[](const Node&) { return 6; }>());
  return table;
}

const property::table& OffsetNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<OffsetNode>("OffsetNode",
      Member<&OffsetNode::mLabel>("mLabel"));
  return table;
}

const property::table& Sample::StaticPropertyTable() {
  // Covers the less common kinds of entry. "model.directory" lies inside another member, which one
  // member pointer can't reach, so a lambda returns a reference to it. mType and mStates share the
  // names in kSampleTypes. The flags of mStates depend on the object: 0 when mPrefab is set,
  // otherwise unsaved and unlisted together.
  static constexpr auto table = property::MakeTable<Sample>("c_Sample",
      BaseScope<ComponentRoot>("ComponentBase"),
      Member<&Sample::mOwner>("mOwner"),
      Member<[](Sample& s) -> std::string& { return s.model.directory; }>("model.directory"),
      Member<&Sample::material>("material"),
      Member<&Sample::mPath>("mPath"),
      Member<&Sample::mSpare>("mSpare"),
      property::Enum<&Sample::mType, kSampleTypes>("Types"),
      Member<&Sample::mCached>("mCached").Flags(flags::m_isUnsaved),
      Member<&Sample::mSecret>("mSecret").Flags(flags::m_isUnlisted).Help("hidden from the inspector"),
      property::EnumList<&Sample::mStates, kSampleTypes>("List of states")
          .Flags<[](const Sample& s) { return s.mPrefab ? 0 : flags::m_isUnsaved | flags::m_isUnlisted; }>(),
      Member<&Sample::mNode>("mNode"),
      Member<&Sample::mNodes>("mNodes"),
      Member<&Sample::mCount>("mCount").Style(PropertyEditStyle::IntSlider(0, 10)));
  return table;
}

}  // namespace test
