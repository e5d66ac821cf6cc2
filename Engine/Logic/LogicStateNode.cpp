/*
 * Supplies the default property table of nodes, whose one entry, mActive, is flagged as unsaved
 * and unlisted.
 */
#include "Engine/Logic/LogicStateNode.h"

const property::table& LogicStateNode::StaticPropertyTable() {
  namespace flags = property::flags;
  static constexpr auto table = property::MakeTable<LogicStateNode>("LogicStateNode",
      property::Member<&LogicStateNode::mActive>("mActive").Flags<[](const LogicStateNode&) {
        return flags::m_isUnsaved | flags::m_isUnlisted;
      }>());
  return table;
}
