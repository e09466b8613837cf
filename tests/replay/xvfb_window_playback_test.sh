# A kept session that was played in the window ($1) played back there, 60 frames a second: it ends
# by itself with exit code 0, never parts from the recording, and leaves the folder's score file
# alone. Waits for the program's end, so a slow machine only takes longer.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sdl/xvfb_lib.sh"
xvfb_test_setup
fail_details() { echo "--- stderr (last lines)"; tail -n 5 "$WORK/err.log" 2>/dev/null; }

mkdir -p "$WORK/window"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/window/"
echo 12345 >"$WORK/window/velno.dat"

xvfb_start 1280x960x24 || exit 1
start=$SECONDS
(cd "$WORK/window" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --replay "$1" \
  >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!
wait_for_exit "$GAME_PID" 300 || fail "the window playback did not end"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "the window playback ended with $EXIT_CODE"
if grep -q 'parts from the recording' "$WORK/err.log"; then fail "the window playback parted"; fi
[ "$(cat "$WORK/window/velno.dat")" = 12345 ] || fail "the window playback wrote velno.dat"
echo "window playback of $(basename "$1"): ended by itself after $((SECONDS - start)) s, exit code 0"
echo "PASS"
