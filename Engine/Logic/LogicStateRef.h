#pragma once
// A reference to a state of some entity's machine: the owner component and
// the state's position in the owner's state list, resolved at each use. It
// reads as null once the owner is gone, its machine rebuilt without that
// position, or the position empty; it never dangles.
#include <cstddef>

#include "Engine/Core/ObjectRef.h"

class c_Logic;
class LogicState;

class LogicStateRef {
 public:
  LogicStateRef() = default;
  // The state as it stands in its owner's machine (its mParent); an empty
  // reference for a state without owner or machine, or one that is not in
  // its owner's list.
  explicit LogicStateRef(const LogicState* state);

  // The state while its owner lives and still lists a state at the position.
  LogicState* Get() const;
  explicit operator bool() const { return Get() != nullptr; }

  const ComponentRef<c_Logic>& Owner() const { return mOwner; }
  std::size_t Position() const { return mPosition; }

  friend bool operator==(const LogicStateRef&, const LogicStateRef&) = default;

 private:
  ComponentRef<c_Logic> mOwner;
  std::size_t mPosition = 0;
};
