#!/usr/bin/env bash
# cmake/run-sanitized.sh runs a test again only when its one fault was the
# leak checker's own crash at exit, and its status is that of the last run.
set -u
wrapper="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fake test program: run N prints the N-th word of $RUNS ("pass", "fail",
# "crash" = the runtime's tracer crash, "crash+failed" = that after a test
# failure, "crash+leak" = after a leak report) and exits accordingly.
cat > "$work/fake" <<'FAKE'
#!/usr/bin/env bash
n=$(( $(cat "$COUNT" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$COUNT"
set -- $RUNS
what=${!n:-pass}
case "$what" in
  pass) echo "[  PASSED  ] 1 test."; exit 0 ;;
  fail) echo "[  FAILED  ] A.B"; exit 1 ;;
  crash*)
    case "$what" in
      *failed) echo "[  FAILED  ] A.B" ;;
      *leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks" ;;
      *) echo "[  PASSED  ] 1 test." ;;
    esac
    echo "Tracer caught signal 11: addr=0x18d8 pc=0x7f0000000000 sp=0x7f0000001000" >&2
    echo "==1==LeakSanitizer has encountered a fatal error." >&2
    exit 1 ;;
esac
FAKE
chmod +x "$work/fake"
failures=0
# runs of the fake | expected status | expected number of runs
while read -r runs want_status want_count; do
  export RUNS="${runs//,/ }" COUNT="$work/count"
  rm -f "$COUNT"
  "$wrapper" "$work/fake" > "$work/out" 2>&1
  status=$?
  count=$(cat "$COUNT")
  if [ "$status" -ne "$want_status" ] || [ "$count" -ne "$want_count" ]; then
    echo "runs '$runs': status $status after $count runs, expected $want_status after $want_count"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  fi
done <<'CASES'
pass 0 1
fail 1 1
crash,pass 0 2
crash,fail 1 2
crash,crash 1 2
crash+failed,pass 1 1
crash+leak,pass 1 1
CASES
# The test's output reaches the caller.
export RUNS="pass" COUNT="$work/count"
rm -f "$COUNT"
if ! "$wrapper" "$work/fake" | grep -q "PASSED"; then
  echo "the test's output did not come through"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
