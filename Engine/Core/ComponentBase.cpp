/*
 * Gives components their property tables, their copy rules and the base class's neutral answers.
 * GetTableRef asks the virtual GetPropertyTable, so one base method describes an object of a
 * derived class as that class.
 */
#include "Engine/Core/ComponentBase.h"

#include "Engine/Lua/LuaBindingCore.h"

using property::Member;
namespace flags = property::flags;

const property::table& BaseHandle::StaticPropertyTable() {
  // Handles are assigned by the managers and the level reader, never by path.
  static constexpr auto table = property::MakeTable<BaseHandle>("BaseHandle",
      Member<&BaseHandle::instance_id>("instance_id").Flags(flags::m_isFixed),
      Member<&BaseHandle::type_id>("type_id").Flags(flags::m_isFixed),
      Member<&BaseHandle::type_id_is_set>("type_id_is_set").Flags(flags::m_isFixed));
  return table;
}

const property::table& ComponentBase::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<ComponentBase>("ComponentBase",
      Member<&ComponentBase::id>("id"));
  return table;
}

ComponentBase::ComponentBase() : mLuaSerial(LuaHandle::NewSerial()) {}

// The copy draws a new serial, so script references to the source do not take the copy for it.
ComponentBase::ComponentBase(const ComponentBase& other)
    : property::base(other), entityID(other.entityID), id(other.id), mLuaSerial(LuaHandle::NewSerial()) {}

// Assignment leaves the serial alone: the target remains the same object to scripts.
ComponentBase& ComponentBase::operator=(const ComponentBase& other) {
  entityID = other.entityID;
  id = other.id;
  return *this;
}

const property::table& ComponentBase::GetPropertyTable() const { return StaticPropertyTable(); }

ComponentBase* ComponentBase::Clone(uint32_t owner) const {
  (void)owner;
  return nullptr;
}

TableRef ComponentBase::GetTableRef() {
  const property::table& table = GetPropertyTable();
  return TableRef{table.ClassName(), &table, table.ObjectFromBase(this)};
}
