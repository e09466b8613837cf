# The SDL backend in a real X server, driven by the test driver: the picture's place and pixels,
# keys by position, Alt+Enter, Esc.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() {
  cat "$WORK/compare.out" 2>/dev/null
  echo "--- driver output"; cat "$WORK/out.log" "$WORK/err.log"
}

"$KARUNEO_SDL_DRIVER" --expected "$WORK/expected.png" || fail "cannot write the test picture"

# $1: screen; $2...: further options of the comparison.
run_on_screen() {
  local screen=$1
  shift
  xvfb_start "$screen" || exit 1
  : >"$WORK/out.log"
  SDL_AUDIODRIVER=dummy "$KARUNEO_SDL_DRIVER" >"$WORK/out.log" 2>"$WORK/err.log" &
  DRIVER_PID=$!
  wait_for_line "$WORK/out.log" 15 '^layout' || fail "no picture shown"
  # A screenshot right after the layout may show the picture half drawn: until it matches.
  wait_for_shot 10 --tolerance 4 --max-mismatch 0 "$@" "$WORK/expected.png" ||
    fail "the picture on a $screen screen is not where and what it should be"
}

# 1280 x 960: exactly twice, every pixel exact, the checkerboard not blended at all.
run_on_screen 1280x960x24 --pure 32,32,128,128,1,1
grep -q '^layout 2 0 0 1280 960 fullscreen$' "$WORK/out.log" || fail "not fullscreen at 2x"

# Keys by position, keypad Enter as Enter, an unused key ignored.
xdotool key q e z c space Tab Return KP_Enter Up Down a
wait_for_line "$WORK/out.log" 5 '^up 40$' || fail "keys did not arrive"
expected_keys="down 81 up 81 down 69 up 69 down 90 up 90 down 67 up 67 down 32 up 32 down 9 up 9
down 13 up 13 down 13 up 13 down 38 up 38 down 40 up 40"
got_keys=$(grep -E '^(down|up) ' "$WORK/out.log" | tr '\n' ' ')
[ "$(echo $got_keys)" = "$(echo $expected_keys)" ] || fail "keys: got '$got_keys'"

# Alt+Enter: a window of twice the size, then fullscreen again; the game never sees the Enter.
xdotool key alt+Return
wait_for_line "$WORK/out.log" 5 'windowed$' || fail "Alt+Enter did not leave fullscreen"
xdotool key alt+Return
wait_for_count "$WORK/out.log" 5 2 '^layout .* fullscreen$' || fail "second Alt+Enter did not return"
n_enter=$(grep -c '^down 13$' "$WORK/out.log")
[ "$n_enter" = 2 ] || fail "Alt+Enter reached the game"
tail -n 1 "$WORK/out.log" | grep -q 'fullscreen$' || fail "second Alt+Enter did not return"

# Esc ends the program with exit code 0 within two seconds.
xdotool key Escape
wait_for_exit "$DRIVER_PID" 2 || fail "Esc did not end the program within 2 s"
DRIVER_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"
xvfb_stop

# 1920 x 1080: pillarboxed, 2x sharp then smoothed to 1440 x 1080; the cells' centres are exact,
# and on the checkerboard at most one blended pixel lies between two cells on each axis.
run_on_screen 1920x1080x24 --pure 280,40,136,136,0.15,0.5
grep -q '^layout 2 240 0 1440 1080 fullscreen$' "$WORK/out.log" || fail "not at 2x into 1440x1080"
xdotool key Escape
wait_for_exit "$DRIVER_PID" 2 || fail "Esc did not end the program within 2 s"
DRIVER_PID=
echo "PASS"
