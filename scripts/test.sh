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
# No sound card is needed: OpenAL Soft and SDL render silently. Gamepad input
# reaches a window without focus (tests drive virtual pads).
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
if [ "${CI:-}" = "true" ]; then dir=build-ci; else dir=build; fi
status=0
# ctest leaves the list of an earlier run's failures when none fail.
failed="$dir/Testing/Temporary/LastTestsFailed.log"
rm -f "$failed"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" || status=$?
if [ -x scripts/fuzz.sh ] && [ "${CI:-}" = "true" ]; then
  ./scripts/fuzz.sh || status=$?
fi
# The fuzzers print a lot after the tests: name the failed tests again last,
# where a reader of the end of the log sees them.
if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
  echo "Failed tests (ctest --test-dir $dir --rerun-failed --output-on-failure runs them again):"
  sed 's/^/  /' "$failed"
fi
exit $status
