# A session played in a real X server with xdotool (title, story, menu, stage 1 with two launches
# under the guard, Tab back to the title, the menu's Load with its waits, Esc), recorded with
# --record, then played back headless: no digest differs, velno.dat comes out the same, and the
# picture the window showed during the waits is the headless playback's of that frame. (A kept
# recording played back in the window is xvfb_window_playback_test.sh, which runs beside this.)
# Every step waits for what the recording says (frames, lines), so a slow machine only takes
# longer.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sdl/xvfb_lib.sh"
xvfb_test_setup
fail_details() {
  echo "--- the recording (last lines)"; tail -n 8 "$REC" 2>/dev/null
  echo "--- stderr (last lines)"; tail -n 5 "$WORK/err.log" 2>/dev/null
}

# Two copies of the game's folder: the live session and its headless playback.
for dir in live headless; do
  mkdir -p "$WORK/$dir"
  cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/$dir/"
  # A hi-score file (no wait when the title is left); no progress file, so Load waits.
  echo 0 >"$WORK/$dir/velno.dat"
done
REC="$WORK/live.replay"

# The frame of the last digest written so far, and of the last line matching $1.
last_frame() { cat "$REC" 2>/dev/null | awk '$2 == "digest" { f = $1 } END { print f + 0 }'; }
frame_of() { awk -v pattern="$1" '$0 ~ pattern { f = $1 } END { print f + 0 }' "$REC"; }
wait_for_frame() {
  local target=$1 end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    if [ "$(last_frame)" -ge "$target" ]; then return 0; fi
    sleep 0.1
  done
  fail "the recording did not reach frame $target"
}
# Waits until the recording has $2 lines matching $1 (each press is on the disk within a second).
wait_for_recorded() {
  wait_for_count "$REC" 60 "$2" "$1" || fail "the recording has fewer than $2 lines matching '$1'"
}
# Keys are held for a few frames, as a player's are: the game reads the key state once a frame.
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
# The guard blocks launches: Space is let go for the launch and held again.
launch() { xdotool keyup space keydown "$1"; sleep 0.2; xdotool keydown space keyup "$1"; }

xvfb_start 1280x960x24 || exit 1
(cd "$WORK/live" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --record "$REC" \
  >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!

wait_for_frame 60
press Return                      # the title, left on the release
wait_for_recorded ' up Enter$' 1
wait_for_frame $(($(frame_of ' up Enter$') + 120))  # the story has typed out; the menu shows
press Return                      # " Start": stage 1
wait_for_recorded ' up Enter$' 2
# Stage 1 gives 12 seconds of the wall clock: two launches under the guard, then Tab. Q's
# fireball takes two devils.
xdotool keydown space
sleep 0.3; launch q
sleep 2; launch e
sleep 2; press Tab
xdotool keyup space
wait_for_recorded ' up Tab$' 1
wait_for_frame $(($(frame_of ' up Tab$') + 60))
press Return                      # the title again, then the menu at once
wait_for_recorded ' up Enter$' 3
wait_for_frame $(($(frame_of ' up Enter$') + 60))
press Down
wait_for_recorded ' up Down$' 1
press Return                      # " Load": no progress file, so two waits of 2 s
# The line of a wait is on the disk before the wait starts; the window then shows the frame
# before it until the waits are over.
wait_for_line "$REC" 30 ' sleep 2000' || fail "the wait did not reach the recording"
xvfb_shot "$WORK/waiting.xwd"
wait_frame=$(frame_of ' sleep 2000')
wait_for_frame $((wait_frame + 60))
press Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the recorded session"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"
end_frame=$(awk '$2 == "end" { print $1 }' "$REC")
[ -n "$end_frame" ] || fail "the recording has no end"
grep -q ' down Esc$' "$REC" || fail "the Esc is not in the recording"
# KARUNEO_KEEP_REPLAY=FILE keeps the recording (tests/replay/sessions/ holds one made so).
if [ -n "${KARUNEO_KEEP_REPLAY:-}" ]; then cp "$REC" "$KARUNEO_KEEP_REPLAY"; fi
echo "recorded: $(wc -l <"$REC") lines, $end_frame frames, the waits at frame $wait_frame"

# Headless playback: as fast as it runs.
(cd "$WORK/headless" && "$KARUNEO_HEADLESS" --replay "$REC" --save "$WORK/headless" \
  --shot "$((wait_frame - 1)):$WORK/waiting.png" >"$WORK/headless.out" 2>"$WORK/headless.err")
code=$?
[ $code = 0 ] || { cat "$WORK/headless.err"; fail "the headless playback ended with $code"; }
[ ! -s "$WORK/headless.err" ] || { cat "$WORK/headless.err"; fail "the headless playback said something"; }
cmp -s "$WORK/live/velno.dat" "$WORK/headless/velno.dat" ||
  fail "velno.dat: $(cat "$WORK/live/velno.dat") live, $(cat "$WORK/headless/velno.dat") played back"
echo "headless playback: no digest differs; velno.dat $(cat "$WORK/live/velno.dat") both times"
"$KARUNEO_SHOT_COMPARE" "$WORK/waiting.xwd" --max-mismatch 0 "$WORK/waiting.png" \
  >"$WORK/compare.out" || { cat "$WORK/compare.out"; fail "the window's picture during the waits differs"; }
echo "picture during the waits (frame $((wait_frame - 1))): $(tail -n 1 "$WORK/compare.out")"

echo "PASS"
