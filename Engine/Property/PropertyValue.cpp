/*
 * Implements moving of a PropertyValue, with the constructor delegating to the assignment so that
 * both follow one rule, and turns a runtime kind number into a default-constructed alternative.
 */
#include "Engine/Property/PropertyValue.h"

PropertyValue::PropertyValue(PropertyValue&& other) : PropertyValueVariant() {
  *this = std::move(other);
}

PropertyValue& PropertyValue::operator=(PropertyValue&& other) {
  // Without this test a self-move would reach clear() below and lose the text.
  if (this == &other) return *this;
  if (auto* text = std::get_if<std::string>(&other)) {
    if (auto* own = std::get_if<std::string>(this)) {
      *own = std::move(*text);
    } else {
      emplace<std::string>(std::move(*text));
    }
    // A moved-from std::string has unspecified content, so clear() is what guarantees the empty
    // source.
    text->clear();
  } else {
    // The const reference selects the variant's copy assignment, so a Model or Material is not
    // moved from.
    PropertyValueVariant::operator=(static_cast<const PropertyValueVariant&>(other));
  }
  return *this;
}

PropertyValue PropertyValue::MakeDefault(uint8_t kind) {
  switch (kind) {
    case 0: return PropertyValue(std::in_place_index<0>);
    case 1: return PropertyValue(std::in_place_index<1>);
    case 2: return PropertyValue(std::in_place_index<2>);
    case 3: return PropertyValue(std::in_place_index<3>);
    case 4: return PropertyValue(std::in_place_index<4>);
    case 5: return PropertyValue(std::in_place_index<5>);
    case 6: return PropertyValue(std::in_place_index<6>);
    case 7: return PropertyValue(std::in_place_index<7>);
    case 8: return PropertyValue(std::in_place_index<8>);
    case 9: return PropertyValue(std::in_place_index<9>);
    case 10: return PropertyValue(std::in_place_index<10>);
    case 11: return PropertyValue(std::in_place_index<11>);
    default: return PropertyValue(std::in_place_index<0>);
  }
}
