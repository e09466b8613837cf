# shellcheck shell=bash
# Helpers for the tests in a real X server: a private Xvfb, screenshots, keys. Sourced; it
# sources tests/lib.sh.
# shellcheck source=../lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# Under AddressSanitizer the window's system libraries (D-Bus, Mesa) report allocations of their
# own as leaks at exit; our code's leaks are found by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Exits with the skip code when the X tools are missing.
xvfb_require_tools() {
  local tool
  for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# Starts Xvfb with a screen of $1 (e.g. 1280x960x24) on a display it finds free itself; sets
# DISPLAY and XVFB_PID; test_cleanup stops it at exit.
xvfb_start() {
  local screen=$1 fd_file="$WORK/displayfd" i
  : >"$fd_file"
  Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset 9>"$fd_file" \
    >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for i in $(seq 100); do
    if [ -s "$fd_file" ]; then break; fi
    sleep 0.1
  done
  if [ ! -s "$fd_file" ]; then
    echo "FAIL: Xvfb did not start"; cat "$WORK/xvfb.log"; return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$fd_file")"
  unset WAYLAND_DISPLAY
  echo "Xvfb on $DISPLAY ($screen)"
}

xvfb_stop() {
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  XVFB_PID=
}

# Screenshot of the whole X screen into $1 (xwd format).
xvfb_shot() { xwd -root -silent >"$1"; }

# The start of a test that runs the game or the test driver: the tools, then test_start; at exit
# the program (GAME_PID or DRIVER_PID, when set) is ended, then Xvfb, then WORK is removed.
# Exits 77 without the tools.
xvfb_test_setup() {
  xvfb_require_tools
  test_start
  GAME_PID=
  DRIVER_PID=
}

# Run at exit by test_start's trap (tests/lib.sh).
test_cleanup() {
  # The program first, while its X server is still there to close down against.
  local pid
  for pid in "${GAME_PID:-}" "${DRIVER_PID:-}"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait_for_exit "$pid" 5; fi
  done
  xvfb_stop
}

# A screenshot of the X screen compared with pictures: the arguments are karuneo-shot-compare's
# after the screenshot ($KARUNEO_SHOT_COMPARE); its report goes to $WORK/compare.out.
compare_shot() {
  xvfb_shot "$WORK/shot.xwd"
  "$KARUNEO_SHOT_COMPARE" "$WORK/shot.xwd" "$@" >"$WORK/compare.out"
}

# Repeats compare_shot for up to $1 seconds until it passes; the rest are its arguments.
wait_for_shot() {
  local end=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $end ]; do
    if compare_shot "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
