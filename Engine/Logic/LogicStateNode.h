#pragma once
#include <cstdint>

#include "Engine/Logic/LogicEnums.h"
#include "Engine/Property/Properties.h"

class c_Logic;

// The base of the nodes of a state's inner graph. A node class without a
// table of its own answers the "LogicStateNode" table.
class LogicStateNode : public property::base {
 public:
  explicit LogicStateNode(c_Logic* owner = nullptr) : mOwner(owner) {}
  LogicStateNode(const LogicStateNode&) = delete;
  LogicStateNode& operator=(const LogicStateNode&) = delete;
  ~LogicStateNode() override = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  virtual void OnEnter() = 0;
  virtual void Update(float dt) = 0;
  virtual void OnExit() = 0;

  // The owner of the state that holds the node; not owned.
  c_Logic* mOwner = nullptr;
  // NODE_TYPE, set by the builder.
  int32_t mNodeType = 0;
  // Never written to a file nor shown, yet settable by path; the framework
  // does not read it.
  bool mActive = false;
};

// The base of a concrete node class, in the manner of ComponentOf: the node
// takes its NODE_TYPE value on construction, answers its own
// StaticPropertyTable(), and the three steps do nothing unless it overrides
// them. A node class derives from NodeOf<Itself, NODE_TYPE::...>, defines its
// table, its members and the overrides it needs, and gets a row in the kind
// table (LogicKinds.cpp).
template <typename Derived, NODE_TYPE Kind, typename Base = LogicStateNode>
class NodeOf : public Base {
 public:
  explicit NodeOf(c_Logic* owner = nullptr) : Base(owner) { this->mNodeType = static_cast<int32_t>(Kind); }

  const property::table& GetPropertyTable() const override { return Derived::StaticPropertyTable(); }
  void OnEnter() override {}
  void Update(float dt) override { (void)dt; }
  void OnExit() override {}
};
