# A recording whose program is killed: the file holds whole lines only, up to a flush at most half
# a second old, and plays back to its last frame (exit code 0, one line saying it was cut short).
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start --cd
pid=
test_cleanup() { if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi; }
fail_details() { tail -n 5 r.replay; }
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/"
# Into stage 1 and on, far longer than the test waits.
printf '2 down Enter\n3 up Enter\n60 down Enter\n61 up Enter\n' >k.keys
"$KARUNEO_HEADLESS" --keys k.keys --frames 100000000 --record r.replay >/dev/null 2>&1 &
pid=$!
wait_for_count r.replay 60 3 ' digest ' || fail "no third digest within a minute"
kill -KILL "$pid"; wait "$pid" 2>/dev/null; pid=
[ "$(tail -c 1 r.replay | od -An -c | tr -d ' ')" = '\n' ] || fail "the file ends inside a line"
if grep -q ' end$' r.replay; then fail "a killed recording has an end"; fi
last=$(tail -n 1 r.replay | cut -d' ' -f1)
"$KARUNEO_HEADLESS" --replay r.replay >out 2>err
code=$?
[ $code = 0 ] || { cat err; fail "the playback ended with $code"; }
expected="karuneo-headless: r.replay: the recording has no end (it was cut short); it plays to frame $((last + 1))"
[ "$(cat err)" = "$expected" ] || { cat err; fail "stderr is not the one line expected"; }
echo "PASS: killed after $(wc -l <r.replay) whole lines; played to frame $((last + 1))"
