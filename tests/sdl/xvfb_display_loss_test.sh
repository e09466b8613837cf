# The display taken away under the game, in a real X server that is killed: the game ends with
# exit code 1 and one line, whatever it was doing (drawing with either presenter, or with an error
# box up), and no process of it lives on.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() { echo "--- stderr of karuneo"; cat "$WORK/err.log" 2>/dev/null; }

# Starts the game in a fresh folder with the arguments given; returns once it is drawing frames
# (its recording has reached a digest), or once its error box is up when a picture is missing.
start_game() {
  local box=$1
  shift
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
  echo 0 >"$WORK/run/velno.dat"
  [ "$box" = box ] && rm "$WORK/run/bmp/fire.bmp"
  (cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --window "$@" \
     >"$WORK/out.log" 2>"$WORK/err.log") &
  GAME_PID=$!
  BOX_PID=
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the display went away"
    if [ "$box" = box ]; then
      BOX_PID=$(pgrep -P "$GAME_PID" | head -n 1)
      # The box is a second named window beside the game's (its caption is in the player's
      # language).
      if [ -n "$BOX_PID" ] &&
        [ "$(xwininfo -root -children | grep -c '^ *0x[0-9a-f]* "')" -ge 2 ]; then
        return 0
      fi
    elif awk '$2 == "digest" { found = 1 } END { exit !found }' "$WORK/run/live.replay" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not come up ($*)"
}

for case in "frames|--renderer gpu" "frames|--renderer software" "box|--renderer gpu"; do
  what=${case%%|*}
  # shellcheck disable=SC2086
  set -- ${case#*|}
  xvfb_start 1024x768x24 || exit 1
  display=$DISPLAY
  if [ "$what" = box ]; then start_game box "$@"; else start_game frames "$@" --record live.replay; fi
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  if ! wait_for_exit "$GAME_PID" 10; then
    kill -KILL "$GAME_PID"  # spinning, it would not heed SIGTERM
    fail "$what $*: the game lives on after its display went away"
  fi
  GAME_PID=
  [ "$EXIT_CODE" = 1 ] || fail "$what $*: exit code $EXIT_CODE"
  [ "$(cat "$WORK/err.log")" = "karuneo: the display $display went away; the game ends" ] ||
    fail "$what $*: stderr is not the one line"
  if [ -n "$BOX_PID" ]; then
    for _ in $(seq 100); do kill -0 "$BOX_PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$BOX_PID" 2>/dev/null && { kill -9 "$BOX_PID"; fail "the box outlived the display"; }
  fi
  echo "PASS: $what $*: exit 1 and one line when the display went away"
done
test_end
