# The two presenters against each other in a real X server: the test driver's picture shown
# through SDL's renderer and through the software presenter, on screens where it is shown 1:1, at
# exactly twice its size, and at 2.25 times pillarboxed. Every pixel of the two screenshots lies
# within 2 per channel of the other; at whole multiples they are the same.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() { echo "--- driver output"; cat "$WORK/out.log" "$WORK/err.log"; }

"$KARUNEO_SDL_DRIVER" --expected "$WORK/expected.png" || fail "cannot write the test picture"

# Shows the picture through presenter $1 and keeps a screenshot as $WORK/$1.xwd, taken once the
# picture is on the screen (a screenshot right after the window maps may show it half drawn).
shot_of() {
  local presenter=$1 end
  : >"$WORK/out.log"
  SDL_AUDIODRIVER=dummy "$KARUNEO_SDL_DRIVER" --renderer "$presenter" >"$WORK/out.log" \
    2>"$WORK/err.log" &
  DRIVER_PID=$!
  wait_for_line "$WORK/out.log" 30 '^layout' || fail "no picture shown with $presenter"
  grep -q "^presenter $2\$" "$WORK/out.log" || fail "--renderer $presenter did not present with $2"
  end=$((SECONDS + 30))
  until xvfb_shot "$WORK/$presenter.xwd" &&
    "$KARUNEO_SHOT_COMPARE" "$WORK/$presenter.xwd" --tolerance 4 --max-mismatch 0.05 \
      "$WORK/expected.png" >/dev/null; do
    [ $SECONDS -lt $end ] || fail "the picture did not appear with $presenter"
    sleep 0.1
  done
  xdotool key Escape
  wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
  DRIVER_PID=
}

# $1: screen; $2: the largest difference allowed.
compare_on_screen() {
  xvfb_start "$1" || exit 1
  # On Xvfb SDL's renderer is OpenGL drawn by Mesa in software.
  shot_of gpu 'opengl\|opengles2'
  shot_of software software
  "$KARUNEO_SCREENS_COMPARE" "$WORK/gpu.xwd" "$WORK/software.xwd" "$2" ||
    fail "the presenters differ on a $1 screen"
  xvfb_stop
}

compare_on_screen 640x480x24 0
compare_on_screen 1280x960x24 0
compare_on_screen 1920x1080x24 2
echo "PASS"
