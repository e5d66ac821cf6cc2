/*
 * Turns a property table and an object into a vector of comparable text rows, in the order the
 * table reports them. VisitRows and EnumerateRows pick the table's walk at compile time through
 * Walk, whose callback formats each value with ValueText. Expectations inside Walk are non-fatal,
 * so the rows come back even when one fails.
 */
#pragma once
// Records the rows of a walk as plain text, for golden comparisons.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "Engine/Property/Properties.h"

namespace test {

// The text keeps kinds apart: int 5 gives 5, unsigned 5 gives 5u, and strings are quoted. Floats
// use %g, so values that differ only beyond six significant digits read the same.
inline std::string ValueText(const PropertyValue& value) {
  char text[128];
  switch (value.Index()) {
    case 0: return std::to_string(std::get<int32_t>(value));
    case 1: return std::get<bool>(value) ? "true" : "false";
    case 2: std::snprintf(text, sizeof text, "%g", std::get<float>(value)); return text;
    case 3: return std::to_string(std::get<uint32_t>(value)) + "u";
    case 6: return '"' + std::get<std::string>(value) + '"';
    case 9: {
      const Vector3f& v = std::get<Vector3f>(value);
      std::snprintf(text, sizeof text, "(%g %g %g)", v.x, v.y, v.z);
      return text;
    }
    // Kinds without a case show only their index, so a changed value of such a kind leaves the row
    // equal.
    default: return "kind" + std::to_string(value.Index());
  }
}

struct Row {
  std::string path;
  std::string value;
  uint64_t flags;  // bits 0 to 3
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.path << " = " << row.value << " [" << row.flags << "]";
}

// Walks an object with the table's class name and "/" as prefix.
template <bool kEnumerate>
std::vector<Row> Walk(const property::table& table, const void* object) {
  std::vector<Row> rows;
  PropertyPathBuffer buffer;
  // The length excludes the terminator: class Foo gives "Foo/" and 4.
  const int prefix = std::snprintf(buffer, sizeof buffer, "%s/", table.ClassName());
  auto record = [&](std::string_view path, PropertyValue&& value, const property::table& owner, uint64_t index,
                    property::flags::type flags) {
    EXPECT_LT(index, owner.Count());
    rows.push_back({std::string(path), ValueText(value), flags.Bits()});
  };
  const int failures = AssertionFailureCount();
  if constexpr (kEnumerate) {
    table.Enumerate(object, buffer, prefix, record);
  } else {
    table.Visit(object, buffer, prefix, record);
  }
  EXPECT_EQ(AssertionFailureCount(), failures) << "a walk over a consistent table asserted";
  return rows;
}

inline std::vector<Row> VisitRows(const property::table& table, const void* object) {
  return Walk<false>(table, object);
}
inline std::vector<Row> EnumerateRows(const property::table& table, const void* object) {
  return Walk<true>(table, object);
}

}  // namespace test
