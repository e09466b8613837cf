# Without any sound device (no sound server to reach, an ALSA card that does not exist) the game
# plays silently and says so in exactly one line on stderr; what the sound library says on the
# way is debug output, in the log. On SDL's dummy video driver, so no X server is needed.
here=$(cd "$(dirname "$0")" && pwd)
# For its ASan setting and its ending of GAME_PID at exit; no X server is started.
source "$here/xvfb_lib.sh"
test_start
GAME_PID=
fail_details() { echo "--- stderr"; cat "$WORK/err.log"; }

mkdir -p "$WORK/run" "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
: >"$WORK/log"
(cd "$WORK/run" && exec env -u SDL_AUDIODRIVER -u AUDIODEV -u PULSE_SERVER -u DISPLAY \
   -u WAYLAND_DISPLAY HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
   ALSA_CARD=karuneo-no-such-card SDL_VIDEODRIVER=dummy "$KARUNEO_GAME" --log "$WORK/log" \
   >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!
# Well past the device's opening: the sound layer has loaded its last wave.
wait_for_line "$WORK/log" 60 'wave.ok\.wav' >/dev/null || fail "the game did not load its sounds"
kill -TERM "$GAME_PID"  # SDL turns it into a quit
wait_for_exit "$GAME_PID" 30 || fail "the game did not end on SIGTERM"
GAME_PID=

lines=$(wc -l <"$WORK/err.log")
[ "$lines" = 1 ] || fail "stderr has $lines lines"
grep -q '^karuneo: no audio device (.*); playing silently$' "$WORK/err.log" ||
  fail "stderr is not the game's line"
grep -q '^ALSA lib .*karuneo-no-such-card' "$WORK/log" ||
  fail "ALSA's own lines are not in the debug output"
echo "PASS: $(cat "$WORK/err.log"); ALSA's $(grep -c '^ALSA lib' "$WORK/log") lines in the log"
