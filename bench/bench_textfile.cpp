// Writing and reading a level-sized record file (200 entities of 50 property
// rows each, 10000 rows), and the allocations the stream makes per row once a
// record's first row has sized its buffers (the goal is none, on either side).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "Engine/Textfile/xcore_textfile2.h"
#include "bench/AllocationCounter.h"


namespace {

using xcore::textfile::stream;

constexpr int kEntities = 200;
// Must be at least 2: the allocation mark is taken on entering row 1, and without that row it
// would stay 0 and the whole running count would be added as extra.
constexpr int kRowsPerEntity = 50;

// WriteLevel and ReadLevel pick types by position here (0 to 4, 6 and 9), so reordering the
// entries changes what both of them do. The letters give the number and form of the values:
// VECTOR3 has "fff" and is written with three floats.
const TextfileUserType kTypes[] = {{"INT", "d"},       {"BOOL", "c"},    {"FLOAT", "f"},   {"UNSIGNED", "g"},
                                   {"DOUBLE", "F"},    {"CHAR", "c"},    {"STRING", "s"},  {"OOBB", "ff"},
                                   {"VECTOR2", "ff"},  {"VECTOR3", "fff"}, {"MODEL", "s"}};

struct BenchRow {
  std::string name;
  // Selects the one value of the row that reaches the file; the other members are filled but not
  // written.
  int kind;  // 0 int, 1 bool, 2 float, 3 unsigned, 4 string, 5 vector3, 6 double
  std::int32_t i;
  bool b;
  float f[3];
  std::uint32_t u;
  std::string text;
  double d;
};

// The rows depend on nothing but the entity and row numbers, so each run writes the same data. For
// entity 3, row 9 is named c_Transform/mScale[9] and has kind 2, so it stores f[0] = 0.37 * 9 - 3
// = 0.33. Paths repeat every 8 rows and kinds every 7, so a pairing would recur only after 56
// rows, beyond the 50 made here.
std::vector<BenchRow> MakeEntityRows(int entity) {
  static const char* kPaths[] = {"c_Transform/mTrans", "c_Transform/mScale", "c_Rigidbody/mMass",
                                 "c_Graphics/mModelName", "c_Logic/mTemplate", "EntityID", "EntityName",
                                 "c_Collider/ComponentBase/id/instance_id"};
  std::vector<BenchRow> rows(kRowsPerEntity);
  for (int r = 0; r < kRowsPerEntity; ++r) {
    BenchRow& row = rows[r];
    row.name = std::string(kPaths[r % 8]) + "[" + std::to_string(r) + "]";
    row.kind = r % 7;
    row.i = entity * 1000 + r;
    row.b = (r & 1) != 0;
    row.f[0] = 0.37f * static_cast<float>(r) - 3.0f;
    // The fractions give the text form of floats real digits to write and parse; r + 1 keeps row 0
    // from dividing by zero.
    row.f[1] = 1.0f / static_cast<float>(r + 1);
    row.f[2] = static_cast<float>(entity) * 0.25f;
    row.u = static_cast<std::uint32_t>(entity * 7 + r);
    row.text = "Assets/Models/crate" + std::to_string(r % 5) + ".fbxmvn";
    row.d = 1234.5678 * r;
  }
  return rows;
}

std::string LevelPath() { return (std::filesystem::temp_directory_path() / "velith_bench_level.txt").string(); }

// Writes the level; adds the allocations made in the rows after the first
// of each record to extraAllocations.
void WriteLevel(const std::vector<std::vector<BenchRow>>& entities, long& extraAllocations) {
  stream s;
  s.Open(false, LevelPath().c_str(), stream::kFloatsAsText);
  s.DeclareUserTypes(kTypes);
  for (const std::vector<BenchRow>& rows : entities) {
    long atSecondRow = 0;
    s.Record("Properties", kRowsPerEntity, [&](int i) -> const TextfileError* {
      // Taken before row 1 writes anything, so the buffers sized by row 0 are left out. If the
      // count is 120 here and 123 once Record returns, 3 is added.
      if (i == 1) atSecondRow = static_cast<long>(BenchAllocationCount());
      const BenchRow& row = rows[i];
      if (auto e = s.WriteField(0, "Name", row.name)) return e;
      switch (row.kind) {
        case 0: return s.WriteField(kTypes[0].mId, "Value:?", row.i);
        case 1: return s.WriteField(kTypes[1].mId, "Value:?", row.b);
        case 2: return s.WriteField(kTypes[2].mId, "Value:?", row.f[0]);
        case 3: return s.WriteField(kTypes[3].mId, "Value:?", row.u);
        case 4: return s.WriteField(kTypes[6].mId, "Value:?", row.text);
        case 5: return s.WriteField(kTypes[9].mId, "Value:?", row.f[0], row.f[1], row.f[2]);
        default: return s.WriteField(kTypes[4].mId, "Value:?", row.d);
      }
    });
    extraAllocations += static_cast<long>(BenchAllocationCount()) - atSecondRow;
  }
  s.Close();
}

// Reads the level back into fixed buffers (so the caller's strings do not
// allocate either); returns the rows read.
int ReadLevel(long& extraAllocations) {
  stream s;
  // An open error gives 0 rows, which the caller's row check then reports.
  if (s.Open(true, LevelPath().c_str(), 0)) return 0;
  int rows = 0;
  // The longest name, c_Collider/ComponentBase/id/instance_id[47], has 43 characters and the texts
  // have 27, so 128 leaves room. Longer test data would need this checked again.
  char name[128], text[128];
  while (!s.IsEndOfFile()) {
    long atSecondRow = 0;
    const TextfileError* e = s.Record("Properties", s.GetRecordCount(), [&](int i) -> const TextfileError* {
      if (i == 1) atSecondRow = static_cast<long>(BenchAllocationCount());
      std::uint32_t type = 0;
      if (auto e2 = s.ReadField(0, "Name", xcore::textfile::MakeCharBuffer(name))) return e2;
      // The type comes first because it decides which variable and which ReadField overload the
      // value needs.
      if (auto e2 = s.ReadFieldUserType("Value:?", type)) return e2;
      std::int32_t iv;
      bool bv;
      float f[3];
      std::uint32_t uv;
      double dv;
      ++rows;
      if (type == kTypes[0].mId) return s.ReadField(type, "Value:?", iv);
      if (type == kTypes[1].mId) return s.ReadField(type, "Value:?", bv);
      if (type == kTypes[2].mId) return s.ReadField(type, "Value:?", f[0]);
      if (type == kTypes[3].mId) return s.ReadField(type, "Value:?", uv);
      if (type == kTypes[6].mId) return s.ReadField(type, "Value:?", xcore::textfile::MakeCharBuffer(text));
      if (type == kTypes[9].mId) return s.ReadField(type, "Value:?", f[0], f[1], f[2]);
      // DOUBLE is the one written type not tested above, so a new kind in WriteLevel needs its own
      // test before this line.
      return s.ReadField(type, "Value:?", dv);
    });
    extraAllocations += static_cast<long>(BenchAllocationCount()) - atSecondRow;
    // Stops at the first failed record, normally leaving the row total short.
    if (e) break;
  }
  return rows;
}

std::vector<std::vector<BenchRow>> MakeLevel() {
  std::vector<std::vector<BenchRow>> entities;
  for (int e = 0; e < kEntities; ++e) entities.push_back(MakeEntityRows(e));
  return entities;
}

void BM_TextfileWriteLevel(benchmark::State& state) {
  const auto entities = MakeLevel();
  long extra = 0;
  for (auto _ : state) WriteLevel(entities, extra);
  const double rows = static_cast<double>(kEntities * kRowsPerEntity);
  state.SetItemsProcessed(state.iterations() * kEntities * kRowsPerEntity);
  // The extra count builds up over the iterations, so it is divided by them too: one allocation
  // per record would show as 200 / 10000 = 0.02.
  state.counters["allocs_per_row_after_first"] = static_cast<double>(extra) / (rows * static_cast<double>(state.iterations()));
  // Makes the benchmark a check as well: a single extra allocation in any iteration marks the run
  // as failed.
  if (extra != 0) state.SkipWithError("the writer allocated after the first row of a record");
}
BENCHMARK(BM_TextfileWriteLevel)->Unit(benchmark::kMillisecond);

void BM_TextfileReadLevel(benchmark::State& state) {
  long ignored = 0;
  // Writes its own input before the timed loop, so this benchmark does not depend on the write
  // benchmark having run.
  WriteLevel(MakeLevel(), ignored);
  long extra = 0;
  int rows = 0;
  for (auto _ : state) rows = ReadLevel(extra);
  // rows holds the count of the last iteration, while extra sums over them all.
  if (rows != kEntities * kRowsPerEntity) state.SkipWithError("the level did not read back whole");
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["allocs_per_row_after_first"] =
      static_cast<double>(extra) / (static_cast<double>(rows) * static_cast<double>(state.iterations()));
  if (extra != 0) state.SkipWithError("the reader allocated after the first row of a record");
}
BENCHMARK(BM_TextfileReadLevel)->Unit(benchmark::kMillisecond);

}  // namespace
