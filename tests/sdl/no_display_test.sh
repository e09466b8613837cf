# Without an X or Wayland display the game says why in one line on stderr and ends with exit code 1.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start --cd
fail_details() { cat "$WORK/err.log"; }
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" \
  >"$WORK/out.log" 2>"$WORK/err.log"
code=$?
lines=$(wc -l <"$WORK/err.log")
if [ "$code" != 1 ] || [ "$lines" != 1 ] ||
  ! grep -q '^karuneo: cannot open the window: .' "$WORK/err.log"; then
  fail "exit code $code, stderr:"
fi
echo "PASS: $(cat "$WORK/err.log")"
