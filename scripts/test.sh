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
# This run's own output, from which a failed test's last lines are shown
# again at the end (a second run of it may pass).
output="$dir/Testing/Temporary/LastTestsOutput.log"
rm -f "$failed" "$output"
mkdir -p "$(dirname "$output")"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" 2>&1 | tee "$output" || status=$?
if [ -x scripts/fuzz.sh ] && [ "${CI:-}" = "true" ]; then
  ./scripts/fuzz.sh || status=$?
fi
# The fuzzers print a lot after the tests: name the failed tests again last,
# where a reader of the end of the log sees them.
if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
  echo "Failed tests (ctest --test-dir $dir --rerun-failed --output-on-failure runs them again):"
  sed 's/^/  /' "$failed"
  # The last lines each of the first three printed. A failed test's output
  # follows its result line up to the next test's start or result line.
  awk -v most=3 -v tail=30 '
    function flush(  i, from) {
      if (!keep) return
      from = count > tail ? count - tail + 1 : 1
      print ""
      print header
      for (i = from; i <= count; i++) print "    " kept[i]
      count = 0
    }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / || /^ *Start +[0-9]+: / || /^[0-9]+% tests passed/ {
      flush()
      keep = 0
      if ($0 ~ /Test +#/ && $0 ~ /[*][*][*]/ && shown < most) { keep = 1; shown++; header = $0; count = 0 }
      next
    }
    keep { kept[++count] = $0 }
    END { flush() }
  ' "$output"
fi
exit $status
