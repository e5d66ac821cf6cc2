#pragma once
// Property tables: how a class names and types its fields for files, paths
// and the inspector.
//
// A class declares its table with two lines (records that are reached only
// as a scope or by name need only the first):
//
//   class c_Transform : public ComponentBase {
//    public:
//     static const property::table& StaticPropertyTable();
//     const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
//     ...
//   };
//
// and defines it in its .cpp file, one line per entry, in the order the
// entries are listed, walked and written:
//
//   const property::table& c_Transform::StaticPropertyTable() {
//     static constexpr auto table = property::MakeTable<c_Transform>("c_Transform",
//         property::BaseScope<ComponentBase>("ComponentBase"),  // base part, ComponentBase's table
//         property::Member<&c_Transform::mScale>("mScale"),      // Vector3<float> value
//         property::Member<&c_Transform::mTrans>("mTrans"),
//         property::Member<&c_Transform::mRotation>("mRotation"),
//         property::Member<&c_Transform::mUpdate>("mUpdate"));
//     return table;
//   }
//
// `static constexpr` makes the table constant data, complete before any code
// runs. Member<> picks the family from the member's type:
//   - one of the twelve PropertyValue types          -> a value entry
//   - a record with StaticPropertyTable()            -> a scope into its table
//   - a pointer to a property::base class            -> a scope into the pointed
//                                                       object's own table
//                                                       (property::empty when null)
//   - std::vector of any of these                    -> a list ("name[]", "name[i]")
// Other builders:
//   property::BaseScope<B>("B")                     the base-class part
//   property::Enum<&C::mType, kNames>("Types")      an int/enum read as a name
//   property::EnumList<&C::mStates, kNames>("...")  a vector of ints by name,
//                                                   rebuilt by appending
//   property::Value<&C::m>("m")                     force a value entry
//   property::Accessor<F>("name")                   computed value or scope
//   Member<[](c_Graphics& g) -> auto& { return g.model.directory; }>("model.directory")
//                                                   a nested member
// Options chain on any builder:
//   .Flags(property::flags::m_isFixed)               inline bits
//   .Flags<[](const StateMachine& m) { return m.mPrefab ? 0 : 6; }>()
//                                                    computed from the object
//   .Help("text")  .Style(PropertyEditStyle::FloatSlider(0, 20))
// Enumeration names are rows {name, number}:
//   inline constexpr property::enum_row kLogicTypes[] = {{"NONE", 0}, {"PLAYER", 1}};

#include "Engine/Property/HashName.h"
#include "Engine/Property/PropertyAccessors.h"
#include "Engine/Property/PropertyEditStyle.h"
#include "Engine/Property/PropertyTable.h"
#include "Engine/Property/PropertyValue.h"
