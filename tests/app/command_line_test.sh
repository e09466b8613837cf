# The real program's command line: --help and --version on stdout with exit code 0; a usage error
# names the option on stderr, shows the usage and ends with exit code 2 before any window opens
# (the display is taken away, so a window would fail with exit code 1 instead).
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start --cd
run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" "$@" \
  >"$WORK/out" 2>"$WORK/err"; code=$?; }

run --help
if [ $code != 0 ] || ! grep -q '^Usage: karuneo \[OPTION\]' "$WORK/out" || [ -s "$WORK/err" ]; then
  bad "--help: exit $code"; cat "$WORK/out" "$WORK/err"
fi
run --version
if [ $code != 0 ] || ! grep -qE '^karuneo [0-9]+\.[0-9]+' "$WORK/out" || [ -s "$WORK/err" ]; then
  bad "--version: exit $code"; cat "$WORK/out" "$WORK/err"
fi

# Output that cannot be written is a failure with one line, as the GNU tools do it.
for args in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$KARUNEO_GAME" $args >/dev/full 2>"$WORK/err"; code=$?
  if [ $code != 1 ] || [ "$(cat "$WORK/err")" != "karuneo: write error: No space left on device" ]; then
    bad "$args into a full device: exit $code"; cat "$WORK/err"
  else
    echo "PASS: $args into a full device: $(cat "$WORK/err")"
  fi
done

while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  run $args
  first=$(head -n 1 "$WORK/err")
  if [ $code != 2 ] || [ "$first" != "karuneo: $expected" ] ||
    ! grep -q '^Usage: karuneo' "$WORK/err" || [ -s "$WORK/out" ]; then
    bad "'$args': exit $code, stderr:"; cat "$WORK/err"
  else
    echo "PASS: '$args': $first"
  fi
done <<'CASES'
--bogus|unknown option '--bogus'
--log|option '--log' needs a value
--vsync sometimes|bad value 'sometimes' for option '--vsync'
--renderer=vulkan|bad value 'vulkan' for option '--renderer'
--music-volume 150|bad value '150' for option '--music-volume'
--sound-volume|option '--sound-volume' needs a value
--window=2|option '--window' takes no value
stage9|unexpected argument 'stage9'
CASES
test_end
