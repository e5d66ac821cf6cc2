#!/usr/bin/env bash
# Builds the libFuzzer targets of the record-file stream with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/, then runs
# each for a bounded time (FUZZ_SECONDS, default 60) over the committed seed
# corpus in fuzz/corpus/. New inputs go to build-fuzz/corpus-*; a failing
# input is saved as build-fuzz/crash-* and fails the run (add it to the
# malformed-input table of tests/textfile/test_malformed.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
workers=$(( $(nproc) / 4 ))
if [ "$workers" -lt 1 ]; then workers=1; fi
if [ "$workers" -gt 4 ]; then workers=4; fi

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# The round-trip target writes its files to TMPDIR: memory is enough.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for target in reader roundtrip; do
  work="build-fuzz/corpus-$target"
  log="build-fuzz/fuzz-$target.log"
  mkdir -p "$work"
  echo "fuzz_textfile_$target: ${seconds} s with $workers workers"
  if ./build-fuzz/fuzz_textfile_$target -fork="$workers" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="build-fuzz/crash-$target-" \
       "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^#[0-9]+: ' "$log" | tail -n 1 || true
  else
    status=1
    echo "fuzz_textfile_$target FAILED; the end of $log:"
    tail -n 60 "$log"
  fi
done
exit $status
