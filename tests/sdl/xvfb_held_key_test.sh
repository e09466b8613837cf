# A key held under X's autorepeat while Alt comes down, in a real X server: Enter held past the
# repeat delay, then Alt, then Enter let go. The repeats carry Alt, yet the game must see Enter's
# release (a held key must never stick), and no Alt+Enter switch: the session's recording, which
# holds what the game saw, ends Enter's presses with an up.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
REC="$WORK/held.replay"
fail_details() {
  echo "--- the recording's Enter lines"; grep ' Enter$' "$REC" 2>/dev/null | tail -n 8
  echo "--- stderr"; cat "$WORK/err.log" 2>/dev/null
}
mkdir -p "$WORK/run"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
echo 0 >"$WORK/run/velno.dat"

xvfb_start 1024x768x24 || exit 1
(cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --window --record "$REC" \
   >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!
wait_for_count "$REC" 60 1 ' digest ' || fail "the game did not start drawing"

# Held long enough for the repeats, then Alt beside it, then Enter let go first.
xdotool keydown Return
sleep 1.2
xdotool keydown Alt_L
sleep 0.8
xdotool keyup Return
xdotool keyup Alt_L
wait_for_count "$REC" 30 1 ' up Enter$' || fail "Enter's release never reached the game"
downs=$(grep -c ' down Enter$' "$REC")
[ "$downs" -gt 1 ] || fail "no repeats of Enter reached the game ($downs presses): no autorepeat?"
last=$(grep ' Enter$' "$REC" | tail -n 1)
case "$last" in *' up Enter') ;; *) fail "Enter's last line is '$last', not its release" ;; esac
xdotool key Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the game"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"
test_end "Enter held with Alt: $downs presses and repeats, then its release"
