#!/usr/bin/env bash
# Runs one test program of the sanitizer build, and runs it once more when the
# only fault of the first run was LeakSanitizer's own crash at exit.
#
# At exit LeakSanitizer starts a thread that stops the program's others and
# scans their stacks and thread storage for pointers. In GCC 12's runtime
# that thread has crashed ("Tracer caught signal 11", "LeakSanitizer has
# encountered a fatal error") after a test had passed, in a few runs of a
# full parallel run: a fault of the runtime, not of the program. The second
# run is a whole run with its own leak check and its status is the test's.
# A run with a test failure or a sanitizer report is never run again.
set -uo pipefail
log=$(mktemp "${TMPDIR:-/tmp}/velith-test.XXXXXX") || exit 125
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] && break
  grep -q "Tracer caught signal" "$log" && grep -q "LeakSanitizer has encountered a fatal error" "$log" || break
  grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error: |\[  FAILED  \]" "$log" && break
  if [ "$attempt" -eq 1 ]; then
    echo "run-sanitized.sh: the leak check's own thread crashed at exit, a fault of the sanitizer runtime; running the test once more"
  fi
done
exit "$status"
