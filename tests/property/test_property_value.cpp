/*
 * Checks a property value that holds one of twelve numbered alternatives. The number is tested at
 * compile time and again through default construction, since the same number picks the default and
 * comes back from Index(). The move tests separate a plain string, which leaves its source empty,
 * from the other alternatives, which are copied. The last test follows a value into its empty
 * state and out again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Engine/Property/PropertyValue.h"

namespace {

TEST(PropertyValue, AlternativesAreInKindOrder) {
  static_assert(property::kind_of_v<int32_t> == 0);
  static_assert(property::kind_of_v<bool> == 1);
  static_assert(property::kind_of_v<float> == 2);
  static_assert(property::kind_of_v<uint32_t> == 3);
  static_assert(property::kind_of_v<double> == 4);
  static_assert(property::kind_of_v<signed char> == 5);
  static_assert(property::kind_of_v<std::string> == 6);
  static_assert(property::kind_of_v<property::oobb> == 7);
  static_assert(property::kind_of_v<Vector2<float>> == 8);
  static_assert(property::kind_of_v<Vector3<float>> == 9);
  static_assert(property::kind_of_v<Model> == 10);
  static_assert(property::kind_of_v<Material> == 11);
  // char is a type distinct from signed char in C++, so only the latter is an alternative.
  static_assert(!property::is_value_type_v<char> && !property::is_value_type_v<int64_t>);

  for (uint8_t kind = 0; kind < 12; ++kind) {
    EXPECT_EQ(PropertyValue::MakeDefault(kind).Index(), kind);
  }
  EXPECT_EQ(std::get<Vector3f>(PropertyValue::MakeDefault(9)), Vector3f(0, 0, 0));
  EXPECT_EQ(std::get<std::string>(PropertyValue::MakeDefault(6)), "");
  EXPECT_EQ(std::get<Material>(PropertyValue::MakeDefault(11)).DiffuseTexture.path, Material{}.DiffuseTexture.path);
}

TEST(PropertyValue, MoveTakesAStringOverAndLeavesTheSourceEmpty) {
  const std::string text(100, 'x');  // beyond any small-string buffer
  PropertyValue source = text;
  PropertyValue target(std::move(source));
  EXPECT_EQ(std::get<std::string>(target), text);
  // The source keeps its string kind after the move; std::get on the next line would throw for any
  // other.
  ASSERT_EQ(source.Index(), 6);
  EXPECT_TRUE(std::get<std::string>(source).empty());

  PropertyValue assigned = Vector3f(1, 2, 3);
  assigned = std::move(target);
  EXPECT_EQ(std::get<std::string>(assigned), text);
  EXPECT_TRUE(std::get<std::string>(target).empty());

  PropertyValue other = std::string("short");
  other = std::move(assigned);  // string onto string
  EXPECT_EQ(std::get<std::string>(other), text);
  EXPECT_TRUE(std::get<std::string>(assigned).empty());
}

// The strings inside a Model or Material stay in the source too, unlike a string held directly.
TEST(PropertyValue, MoveCopiesEveryOtherAlternative) {
  Model model;
  model.directory = "a-rather-long-model-file-name.fbxanim";
  PropertyValue source = model;
  PropertyValue target(std::move(source));
  EXPECT_EQ(std::get<Model>(target).directory, model.directory);
  EXPECT_EQ(std::get<Model>(source).directory, model.directory);

  Material material;
  material.NormalTexture.path = "a-rather-long-normal-map-name.dds";
  PropertyValue m = material;
  PropertyValue n = 5;
  n = std::move(m);
  EXPECT_EQ(std::get<Material>(n).NormalTexture.path, material.NormalTexture.path);
  EXPECT_EQ(std::get<Material>(m).NormalTexture.path, material.NormalTexture.path);
}

// Converts to a Model by throwing, so the alternative's construction fails
// half-way.
struct FailingModel {
  operator Model() const { throw std::runtime_error("no model"); }
};

TEST(PropertyValue, HoldsNothingAfterAFailedConstruction) {
  PropertyValue value = std::string("abc");
  // The old string is already gone when the conversion throws, so the value cannot fall back to
  // "abc" and reports none instead.
  EXPECT_THROW(value.emplace<Model>(FailingModel{}), std::runtime_error);
  EXPECT_EQ(value.Index(), PropertyValue::none);
  PropertyValue moved(std::move(value));
  EXPECT_EQ(moved.Index(), PropertyValue::none);
  // Assignment needs no held alternative: an int brings the empty value back as kind 0.
  moved = 3;
  EXPECT_EQ(moved.Index(), 0);
}

}  // namespace
