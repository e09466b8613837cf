# A --log that cannot be written (a full device) is said in one line on stderr, and the game then
# ends with exit code 1 instead of 0. On SDL's dummy video and audio drivers: no X server needed.
here=$(cd "$(dirname "$0")" && pwd)
# For its ASan setting and its ending of GAME_PID at exit; no X server is started.
source "$here/xvfb_lib.sh"
test_start
GAME_PID=
fail_details() { echo "--- stderr"; cat "$WORK/err.log"; }

mkdir -p "$WORK/run"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
(cd "$WORK/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy \
   SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --log /dev/full >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!
wait_for_line "$WORK/err.log" 60 "cannot write the log" >/dev/null || fail "no line about the log"
kill -TERM "$GAME_PID"  # SDL turns it into a quit
wait_for_exit "$GAME_PID" 30 || fail "the game did not end on SIGTERM"
GAME_PID=
[ "$EXIT_CODE" = 1 ] || fail "exit code $EXIT_CODE"
[ "$(cat "$WORK/err.log")" = "karuneo: cannot write the log '/dev/full': No space left on device" ] ||
  fail "stderr is not the one line"
echo "PASS: $(cat "$WORK/err.log"); exit $EXIT_CODE"
