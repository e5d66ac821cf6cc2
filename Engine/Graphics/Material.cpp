/*
 * Builds the property tables through which a Texture exposes its path and a Material its three
 * textures and shininess. Both tables are constexpr statics, so repeated calls return a reference
 * to the same object.
 */
#include "Engine/Graphics/Material.h"

#include "Engine/Property/Properties.h"

const property::table& Texture::StaticPropertyTable() {
  // The OpenGL name and the kind are not properties.
  static constexpr auto table = property::MakeTable<Texture>("Texture",
      property::Member<&Texture::path>("path"));
  return table;
}

const property::table& Material::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<Material>("Material",
      Member<&Material::NormalTexture>("NormalTexture"),
      Member<&Material::DiffuseTexture>("DiffuseTexture"),
      Member<&Material::SpecularTexture>("SpecularTexture"),
      Member<&Material::shininess>("shininess"));
  return table;
}
