#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "Engine/Graphics/Material.h"
#include "Engine/Graphics/Model.h"
#include "Engine/Math/Vector.h"

namespace property {
// An oriented-box property value: two floats, in member order.
struct oobb {
  float a = 0.0f;
  float b = 0.0f;
  constexpr bool operator==(const oobb&) const = default;
};
}  // namespace property

using PropertyValueVariant = std::variant<int32_t,              // 0
                                          bool,                 // 1
                                          float,                // 2
                                          uint32_t,             // 3
                                          double,               // 4
                                          signed char,          // 5
                                          std::string,          // 6
                                          property::oobb,       // 7
                                          Vector2<float>,       // 8
                                          Vector3<float>,       // 9
                                          Model,                // 10
                                          Material>;            // 11

// One field's value as paths and walks carry it. The alternative index equals
// the kind of the table entry the value belongs to. std::get, std::get_if,
// std::holds_alternative and std::visit work on it as on the variant.
//
// Moving takes a string over and leaves the source holding an empty string;
// every other alternative (Model and Material included) is copied, so the
// source keeps its content.
class PropertyValue : public PropertyValueVariant {
 public:
  // Index() of a value that holds nothing (construction of an alternative
  // failed half-way).
  static constexpr uint8_t none = 255;
  static constexpr uint8_t alternative_count = 12;

  using PropertyValueVariant::PropertyValueVariant;
  PropertyValue() = default;
  PropertyValue(const PropertyValue&) = default;
  PropertyValue(PropertyValue&& other);
  PropertyValue& operator=(const PropertyValue&) = default;
  PropertyValue& operator=(PropertyValue&& other);
  ~PropertyValue() = default;

  template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, PropertyValue>)
  PropertyValue& operator=(T&& value) {
    PropertyValueVariant::operator=(std::forward<T>(value));
    return *this;
  }

  // The alternative index as one byte, none (255) when nothing is held.
  uint8_t Index() const { return valueless_by_exception() ? none : static_cast<uint8_t>(index()); }

  // A value of alternative `kind` holding its default (0, false, 0.0, empty
  // string, zero vectors, a default Model or Material); int 0 for a kind
  // outside 0 to 11.
  static PropertyValue MakeDefault(uint8_t kind);
};

namespace property {
// The kind (alternative index) of a value type; only defined for the twelve.
template <typename T>
inline constexpr uint8_t kind_of_v = [] {
  return []<size_t... I>(std::index_sequence<I...>) {
    uint8_t kind = PropertyValue::none;
    ((std::is_same_v<T, std::variant_alternative_t<I, PropertyValueVariant>> ? (kind = uint8_t(I), 0) : 0), ...);
    return kind;
  }(std::make_index_sequence<PropertyValue::alternative_count>{});
}();

template <typename T>
inline constexpr bool is_value_type_v = kind_of_v<T> != PropertyValue::none;
}  // namespace property
