/*
 * Runs one row function over a record in either direction: reading fetches each row before the
 * function takes its fields, while writing lets the function add the fields and then ends the row.
 */
#pragma once
// The record operation of xcore::textfile::stream (included by
// xcore_textfile2.h): one row function serves writing and reading.

#include <cstring>
#include <type_traits>

namespace xcore::textfile {

template <class F>
const TextfileError* stream::Record(const char* name, int count, F&& rowFunction) {
  static_assert(std::is_convertible_v<std::invoke_result_t<F&, int>, const TextfileError*>,
                "a row function takes the row index and returns const TextfileError*");
  if (mReading) {
    if (!name || std::strcmp(mRecordName, name) != 0) return &err::kUnexpectedRecord;
    for (int i = 0; i < count; ++i) {
      if (const TextfileError* e = ReadLine()) return e;
      if (const TextfileError* e = rowFunction(i)) return e;
    }
    // Runs even when count is 0, but an error in any row returns earlier and skips it.
    return FinishRead();
  }
  if (const TextfileError* e = BeginWriteRecord(name, count, true)) return e;
  for (int i = 0; i < count; ++i) {
    // The row function may return an error of its own making, so it passes through Fail, and the
    // unfinished row never reaches WriteLine.
    if (const TextfileError* e = rowFunction(i)) return Fail(*e);
    if (const TextfileError* e = WriteLine()) return e;
  }
  return nullptr;
}

template <class F>
const TextfileError* stream::Record(const char* name, F&& rowFunction) {
  if (mReading) return Record(name, mRowCount, static_cast<F&&>(rowFunction));
  static_assert(std::is_convertible_v<std::invoke_result_t<F&, int>, const TextfileError*>,
                "a row function takes the row index and returns const TextfileError*");
  // Writes exactly one row, index 0; false marks the header as having no count.
  if (const TextfileError* e = BeginWriteRecord(name, 1, false)) return e;
  if (const TextfileError* e = rowFunction(0)) return Fail(*e);
  return WriteLine();
}

}  // namespace xcore::textfile
