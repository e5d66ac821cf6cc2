#!/usr/bin/env bash
# Builds (if needed) and runs every test. Works with or without a display:
# without one it starts a virtual X server. With CI=true the tests run in the
# sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${VELITH_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  export VELITH_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
./scripts/build.sh
if [ "${CI:-}" = "true" ]; then dir=build-ci; else dir=build; fi
status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" || status=$?
if [ -x scripts/fuzz.sh ] && [ "${CI:-}" = "true" ]; then
  ./scripts/fuzz.sh || status=$?
fi
exit $status
