#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for a bounded
# time over its committed seed corpus in fuzz/corpus/ (written by
# fuzz/make_corpus.sh with the project's tools, the record-stream ones by
# hand). FUZZ_SECONDS (default 240) is the time of the whole run, shared
# evenly by the targets. New inputs go to build-fuzz/corpus-*; a failing
# input is saved as build-fuzz/crash-* and fails the run: add it to the
# malformed-input table of its reader's tests (tests/textfile/
# test_malformed.cpp for the stream, tests/serialization/test_fuzz_inputs.cpp
# for the others).
set -euo pipefail
cd "$(dirname "$0")/.."
total="${FUZZ_SECONDS:-240}"
workers=$(( $(nproc) / 4 ))
if [ "$workers" -lt 1 ]; then workers=1; fi
if [ "$workers" -gt 4 ]; then workers=4; fi

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# The targets write their files to TMPDIR: memory is enough.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

# target executable, corpus folder, longest input
targets=(
  "fuzz_textfile_reader reader 8192"
  "fuzz_textfile_roundtrip roundtrip 8192"
  "fuzz_dds dds 1024"
  "fuzz_model model 8192"
  "fuzz_wav wav 4096"
  "fuzz_cursor cursor 8192"
  "fuzz_serializer serializer 24576"
)
seconds=$(( total / ${#targets[@]} ))
if [ "$seconds" -lt 5 ]; then seconds=5; fi

status=0
for entry in "${targets[@]}"; do
  read -r target corpus longest <<<"$entry"
  # Absolute paths: the serializer's target works in a folder of its own.
  work="$PWD/build-fuzz/corpus-$corpus"
  log="build-fuzz/$target.log"
  mkdir -p "$work"
  echo "$target: ${seconds} s with $workers workers"
  if "$PWD/build-fuzz/$target" -fork="$workers" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len="$longest" -artifact_prefix="$PWD/build-fuzz/crash-$corpus-" \
       "$work" "$PWD/fuzz/corpus/$corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+: ' "$log" | tail -n 1 || true
  else
    status=1
    echo "$target FAILED; the end of $log:"
    tail -n 60 "$log"
  fi
done
exit $status
