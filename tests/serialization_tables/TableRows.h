#pragma once
// Rows of the two walks over an object, recorded as path, kind and flags (the
// values are checked where the defaults are), and the objects of every class
// whose table these tests cover.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "Engine/Property/Properties.h"

namespace tables_test {

// Value kinds as they appear in rows.
inline constexpr int kInt = 0;
inline constexpr int kBool = 1;
inline constexpr int kFloat = 2;
inline constexpr int kUnsigned = 3;
inline constexpr int kString = 6;
inline constexpr int kVector = 9;
inline constexpr int kScope = 12;

// Flag bits of rows.
inline constexpr uint64_t kFixed = 1;
inline constexpr uint64_t kScopeRow = 8;

struct Row {
  std::string path;
  int kind = 0;
  uint64_t flags = 0;
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.path << " (kind " << row.kind << ", flags " << row.flags << ")";
}

struct Walked {
  std::vector<Row> rows;
  std::map<std::string, PropertyValue> values;
};

// Walks `object` (the object as `table` describes it) with the table's class
// name and "/" as the prefix.
inline Walked Walk(const property::table& table, const void* object, bool enumerate) {
  Walked walked;
  PropertyPathBuffer buffer;
  const int prefix = std::snprintf(buffer, sizeof buffer, "%s/", table.ClassName());
  auto record = [&](std::string_view path, PropertyValue&& value, const property::table& owner, uint64_t index,
                    property::flags::type flags) {
    EXPECT_LT(index, owner.Count()) << path;
    walked.rows.push_back({std::string(path), value.Index(), flags.Bits()});
    walked.values.emplace(std::string(path), std::move(value));
  };
  const int failures = AssertionFailureCount();
  if (enumerate) {
    table.Enumerate(object, buffer, prefix, record);
  } else {
    table.Visit(object, buffer, prefix, record);
  }
  EXPECT_EQ(AssertionFailureCount(), failures) << "a walk over " << table.ClassName() << " asserted";
  return walked;
}

// The object of a polymorphic class as its own table describes it.
inline void* AsTableObject(property::base& object) {
  return object.GetPropertyTable().ObjectFromBase(&object);
}

inline std::vector<Row> VisitRows(property::base& object) {
  return Walk(object.GetPropertyTable(), AsTableObject(object), false).rows;
}
inline std::vector<Row> EnumerateRows(property::base& object) {
  return Walk(object.GetPropertyTable(), AsTableObject(object), true).rows;
}

// Sets a qualified path ("c_UI/scale") on a polymorphic object.
inline bool Set(property::base& object, std::string_view path, const PropertyValue& value) {
  return object.GetPropertyTable().SetByQualifiedPath(AsTableObject(object), path, value);
}

// The three rows of a component's handle below `prefix` ("c_Lua/").
inline std::vector<Row> HandleRows(const std::string& prefix) {
  return {{prefix + "ComponentBase/id/instance_id", kUnsigned, kFixed},
          {prefix + "ComponentBase/id/type_id", kUnsigned, kFixed},
          {prefix + "ComponentBase/id/type_id_is_set", kBool, kFixed}};
}

inline std::vector<Row> Concat(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tables_test
