# A start-up error box (a picture missing) in a real X server: SIGTERM and SIGINT end the game
# while it is up, and after SIGKILL no process of the box lives on.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() { echo "--- stderr of karuneo"; cat "$WORK/err.log" 2>/dev/null; }

mkdir -p "$WORK/run"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
rm "$WORK/run/bmp/back.bmp"
xvfb_start 1024x768x24 || exit 1

# Starts the game; waits until its box is up, which SDL shows from a child process (BOX_PID).
start_with_box() {
  # set -m: the game gets SIGINT's default disposition, not a background job's ignored one.
  set -m
  (cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --window \
     >"$WORK/out.log" 2>"$WORK/err.log") &
  GAME_PID=$!
  set +m
  BOX_PID=
  for _ in $(seq 200); do
    BOX_PID=$(pgrep -P "$GAME_PID" | head -n 1)
    [ -n "$BOX_PID" ] && break
    sleep 0.05
  done
  [ -n "$BOX_PID" ] || fail "no box came up"
  sleep 0.5  # the box's window is mapped
}

for signal in TERM INT; do
  start_with_box
  kill -"$signal" "$GAME_PID"
  wait_for_exit "$GAME_PID" 10 || fail "SIG$signal did not end the game with its box up"
  GAME_PID=
  for _ in $(seq 100); do kill -0 "$BOX_PID" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$BOX_PID" 2>/dev/null && { kill -9 "$BOX_PID"; fail "the box outlived SIG$signal"; }
  echo "PASS: SIG$signal ends the game with its box up (exit $EXIT_CODE), and the box"
done

start_with_box
kill -KILL "$GAME_PID"
wait_for_exit "$GAME_PID" 10 || fail "SIGKILL did not end the game"
GAME_PID=
for _ in $(seq 100); do kill -0 "$BOX_PID" 2>/dev/null || break; sleep 0.05; done
kill -0 "$BOX_PID" 2>/dev/null && { kill -9 "$BOX_PID"; fail "the box outlived SIGKILL"; }
echo "PASS: after SIGKILL no process of the box lives on"
