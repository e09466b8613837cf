# Keys moved by the settings file, in a real X server: with launch-up-left on W, Q no longer
# launches the fireball and W does. The session is recorded with --record, so what the game saw
# is in the recording: no key at all for Q, Q's launch for W. Played back headless the recording
# holds (no digest differs); without that launch it parts from the game at the next digest, so
# the launch changed the game. A wrong line of the file is the one line on stderr. Every step
# waits for the frames the recording has reached, so a slow machine only takes longer.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
REC="$WORK/keys.replay"
fail_details() {
  echo "--- the recording (last lines)"; tail -n 8 "$REC" 2>/dev/null
  echo "--- stderr"; cat "$WORK/err.log" 2>/dev/null
}

for dir in live headless; do
  mkdir -p "$WORK/$dir"
  cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/$dir/"
  echo 0 >"$WORK/$dir/velno.dat"  # no wait for a missing hi-score file
done
conf="$WORK/karuneo.conf"
printf '[video]\nrenderer = fast\n[keys]\nlaunch-up-left = W\n' >"$conf"

last_frame() { cat "$REC" 2>/dev/null | awk '$2 == "digest" { f = $1 } END { print f + 0 }'; }
frame_of() { awk -v pattern="$1" '$0 ~ pattern { f = $1 } END { print f + 0 }' "$REC"; }
wait_for_frame() {
  local target=$1 end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    if [ "$(last_frame)" -ge "$target" ]; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before frame $target"
    sleep 0.1
  done
  fail "the recording did not reach frame $target"
}
# Waits until the recording has $2 lines matching $1 (each press is on the disk within a second).
wait_for_recorded() {
  wait_for_count "$REC" 60 "$2" "$1" || fail "the recording has fewer than $2 lines matching '$1'"
}
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

xvfb_start 1280x960x24 || exit 1
(cd "$WORK/live" && exec env -u XDG_CONFIG_HOME SDL_AUDIODRIVER=dummy HOME="$WORK/home" \
  "$KARUNEO_GAME" --window --config "$conf" --record "$REC" >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!

wait_for_frame 60
press Return                      # the title, left on the release
wait_for_recorded ' up Enter$' 1
wait_for_frame $(($(frame_of ' up Enter$') + 120))  # the story has typed out; the menu shows
press Return                      # " Start": stage 1
wait_for_recorded ' up Enter$' 2
wait_for_frame $(($(frame_of ' up Enter$') + 60))
# Q: the key the game had; a second of frames later, still nothing has reached the game.
press q
wait_for_frame $(($(last_frame) + 120))
grep -q ' Q$' "$REC" && fail "Q still reached the game"
# W: the game sees its up-left launch.
press w
wait_for_recorded ' down Q$' 1
launch=$(frame_of ' down Q$')
wait_for_frame $((launch + 120))
press Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the game"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"
expected="karuneo: $conf:2: bad value 'fast' for renderer; it keeps its default"
[ "$(cat "$WORK/err.log")" = "$expected" ] || fail "stderr is not the one line '$expected'"
echo "recorded: W launched up-left at frame $launch; Q reached nothing"

# Played back headless: the recording holds. Without the launch it parts from the game.
(cd "$WORK/headless" && "$KARUNEO_HEADLESS" --replay "$REC" >"$WORK/headless.out" \
  2>"$WORK/headless.err") || { cat "$WORK/headless.err"; fail "the playback ended with $?"; }
grep -v ' Q$' "$REC" >"$WORK/no-launch.replay"
echo 0 >"$WORK/headless/velno.dat"
(cd "$WORK/headless" && "$KARUNEO_HEADLESS" --replay "$WORK/no-launch.replay" \
  >"$WORK/headless.out" 2>"$WORK/headless.err")
code=$?
[ $code = 3 ] || { cat "$WORK/headless.err"; fail "without the launch the playback ended with $code"; }
echo "without the launch: $(head -n 1 "$WORK/headless.err")"
echo "PASS"
