/*
 * Measures time and heap allocations of three uses of the property tables: finding an entry by
 * name, setting a nested float by its path, and visiting an object's properties. Small structs
 * describe their own members through static tables, and Wide joins them into one object with a
 * base scope, arrays, strings and a vector of nested structs. Each benchmark does its setup first,
 * then reads the allocation count before and after the loop and reports the difference per
 * iteration.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Engine/Property/Properties.h"
#include "bench/AllocationCounter.h"


namespace {

using property::Member;

struct BenchHandle {
  uint32_t instance_id = 0;
  uint32_t type_id = 0;
  bool type_id_is_set = false;
  static const property::table& StaticPropertyTable() {
    // The table is a constexpr static, so it is built at compile time and the returned reference
    // stays valid for the whole program.
    static constexpr auto table = property::MakeTable<BenchHandle>(
        "BaseHandle", Member<&BenchHandle::instance_id>("instance_id").Flags(property::flags::m_isFixed),
        Member<&BenchHandle::type_id>("type_id").Flags(property::flags::m_isFixed),
        Member<&BenchHandle::type_id_is_set>("type_id_is_set").Flags(property::flags::m_isFixed));
    return table;
  }
};

struct BenchRoot : property::base {
  BenchHandle mHandle;
  static const property::table& StaticPropertyTable() {
    static constexpr auto table = property::MakeTable<BenchRoot>("ComponentBase", Member<&BenchRoot::mHandle>("id"));
    return table;
  }
  // Virtual, so an object held by its base yields the table of its real type; Wide overrides it
  // for that reason.
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
};

struct Inner {
  float mValue = 0.0f;
  static const property::table& StaticPropertyTable() {
    static constexpr auto table = property::MakeTable<Inner>("Inner", Member<&Inner::mValue>("mValue"));
    return table;
  }
};

struct Layer {
  std::string mName = "layer";
  Inner mInner;
  static const property::table& StaticPropertyTable() {
    static constexpr auto table =
        property::MakeTable<Layer>("Layer", Member<&Layer::mName>("mName"), Member<&Layer::mInner>("mInner"));
    return table;
  }
};

// 37 entries, shaped like the largest interface component.
struct Wide : BenchRoot {
  // The entries add up as 13 floats, 10 flags, 5 ints, 4 strings, 3 vectors, mLayers and the base
  // scope: 37.
  float f[13] = {};
  bool b[10] = {};
  int i[5] = {};
  std::string s[4] = {"a", "bb", "ccc", "dddd"};
  Vector3f v[3];
  // Three elements, so the index 2 in the path benchmark is the last valid one.
  std::vector<Layer> mLayers = std::vector<Layer>(3);

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
};

// A pointer to member can't name one array element, so a captureless lambda returns a reference to
// it. The index is also pasted into the name: F(3) registers f[3] as "mFloat3".
#define F(n) Member<[](Wide& w) -> auto& { return w.f[n]; }>("mFloat" #n)
#define B(n) Member<[](Wide& w) -> auto& { return w.b[n]; }>("mFlag" #n)
#define I(n) Member<[](Wide& w) -> auto& { return w.i[n]; }>("mInt" #n)
#define S(n) Member<[](Wide& w) -> auto& { return w.s[n]; }>("mText" #n)
#define V(n) Member<[](Wide& w) -> auto& { return w.v[n]; }>("mVector" #n)

const property::table& Wide::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Wide>(
      "c_Wide", property::BaseScope<BenchRoot>("ComponentBase"), F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7),
      F(8), F(9), F(10), F(11), F(12), B(0), B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8), B(9), I(0), I(1), I(2), I(3),
      I(4), S(0), S(1), S(2), S(3), V(0), V(1), V(2), Member<&Wide::mLayers>("mLayers"));
  return table;
}

#undef F
#undef B
#undef I
#undef S
#undef V

static void BM_PropertyNameLookup(benchmark::State& state) {
  const property::table& table = Wide::StaticPropertyTable();
  std::vector<std::string> names;
  // Copies the names into strings before the count is read, so their allocations stay out of the
  // result.
  for (const PropertyName& name : table.Names()) names.emplace_back(name.m_Name);
  size_t k = 0;
  const uint64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.FindEntry(names[k]));
    // Steps through the names in turn and wraps to 0 after the last, so the time is averaged over
    // the entries instead of favouring one position.
    k = (k + 1 == names.size()) ? 0 : k + 1;
  }
  state.counters["allocs/op"] = benchmark::Counter(double(BenchAllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PropertyNameLookup);

static void BM_PropertySetByQualifiedPath3(benchmark::State& state) {
  const property::table& table = Wide::StaticPropertyTable();
  Wide wide;
  PropertyValue value = 1.5f;
  // The class name comes first, then three steps: element 2 of mLayers, its mInner, and the float
  // mValue.
  const std::string path = "c_Wide/mLayers[2]/mInner/mValue";
  const uint64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.SetByQualifiedPath(&wide, path, value));
  }
  state.counters["allocs/op"] = benchmark::Counter(double(BenchAllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
  // mValue starts at 0, so reading 1.5 back proves that the path was resolved; otherwise the run
  // is reported as an error, not as a fast time.
  if (wide.mLayers[2].mInner.mValue != 1.5f) state.SkipWithError("path not set");
}
BENCHMARK(BM_PropertySetByQualifiedPath3);

static void BM_PropertyVisit37(benchmark::State& state) {
  const property::table& table = Wide::StaticPropertyTable();
  Wide wide;
  PropertyPathBuffer buffer;
  // Writes the class name and a slash at the front of the buffer; "c_Wide/" gives a prefix of 7,
  // as snprintf leaves out the terminating null.
  const int prefix = std::snprintf(buffer, sizeof buffer, "%s/", table.ClassName());
  uint64_t rows = 0;
  auto visitor = [&](std::string_view path, PropertyValue&& value, const property::table&, uint64_t,
                     property::flags::type) {
    // Takes the value over as a consumer would, so that moving and destroying it are part of the
    // measured time.
    PropertyValue owned(std::move(value));
    benchmark::DoNotOptimize(path.data());
    benchmark::DoNotOptimize(owned);
    ++rows;
  };
  const uint64_t before = BenchAllocationCount();
  for (auto _ : state) table.Visit(&wide, buffer, prefix, visitor);
  // rows runs on over all iterations, and kAvgIterations divides it back to the rows of one visit.
  state.counters["rows/op"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
  state.counters["allocs/op"] = benchmark::Counter(double(BenchAllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PropertyVisit37);

}  // namespace
