/*
 * Describes four fields of a sprite sheet to the property system by name; the cell buffers are
 * left out of that table.
 */
#include "Engine/Graphics/SpriteSheet.h"

#include "Engine/Property/Properties.h"

const property::table& SpriteSheet::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<SpriteSheet>("SpriteSheet",
      Member<&SpriteSheet::isSet>("isSet"),
      Member<&SpriteSheet::numOfRow>("numOfRow"),
      Member<&SpriteSheet::numOfCol>("numOfCol"),
      Member<&SpriteSheet::spriteSheetTextureName>("spriteSheetTextureName"));
  return table;
}
