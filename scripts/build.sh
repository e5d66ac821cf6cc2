#!/usr/bin/env bash
# Configures and builds the program, the tools, the tests and the benchmarks.
#   build.sh            -> build/      (optimised, with debug information)
#   CI=true build.sh    -> build-ci/   (AddressSanitizer + UndefinedBehaviorSanitizer, -Werror)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = "true" ]; then
  dir=build-ci
  flags=(-DVELITH_SANITIZE=ON -DVELITH_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
# -l keeps several builds on one machine from overloading it.
cmake --build "$dir" -j "$(nproc)" -- -l "$(nproc)"
