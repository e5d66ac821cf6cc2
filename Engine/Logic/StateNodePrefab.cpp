/*
 * Binds both int fields to name tables, so files hold names while c_Logic::BuildNodes compares
 * plain numbers.
 */
#include "Engine/Logic/StateNodePrefab.h"

#include "Engine/Logic/LogicEnums.h"

const property::table& StateNodePrefab::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<StateNodePrefab>("StateNodePrefab",
      property::Enum<&StateNodePrefab::mBelongsTo, kStateTypeNames>("Belongs To"),
      property::Enum<&StateNodePrefab::mType, kNodeTypeNames>("Type"));
  return table;
}
