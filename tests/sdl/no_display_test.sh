# Without an X or Wayland display the game says why in one line on stderr and ends with exit code 1.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" \
  >"$work/out.log" 2>"$work/err.log"
code=$?
lines=$(wc -l <"$work/err.log")
if [ "$code" != 1 ] || [ "$lines" != 1 ] ||
  ! grep -q '^karuneo: cannot open the window: .' "$work/err.log"; then
  echo "FAIL: exit code $code, stderr:"; cat "$work/err.log"; exit 1
fi
echo "PASS: $(cat "$work/err.log")"
