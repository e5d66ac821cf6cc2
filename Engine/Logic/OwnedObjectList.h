#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Property/Properties.h"

// Lists over a vector of object pointers that the vector owns (a machine's
// states, a state's nodes). Other objects refer to the elements (the current
// state or node, the transitions), so a resize by path may add null elements
// at the end but never drops an element that holds an object: that would
// either leak it or, if it were deleted, leave those references dangling.
namespace property {

template <typename E>
bool OwnedObjectListCallback(void* member, uint64_t& value, list_mode mode) {
  if (mode == list_resize) {
    const auto& list = *static_cast<const std::vector<E*>*>(member);
    int32_t count = 0;
    if (!ListCountFrom(value, count)) return false;
    for (size_t i = static_cast<size_t>(count); i < list.size(); ++i) {
      if (list[i]) return false;
    }
  }
  return VectorListCallback<E*>(member, value, mode);
}

// The definition of a list entry of Class over a vector of owned object
// pointers: the definition built as usual, with the owning list callback.
template <typename Class, typename E, typename Definition>
constexpr PropertyDefinition OwnedObjectList(const Definition& definition) {
  PropertyDefinition d = definition.template Make<Class>();
  d.m_pListCallback = &OwnedObjectListCallback<E>;
  return d;
}

}  // namespace property
