# karuneo --replay and --record: a file that cannot be played, or a recording that cannot be made,
# is named on stderr in one line with exit code 2 before any window (the display is taken away,
# so a window would fail with exit code 1 instead).
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start --cd
printf 'karuneo-replay 1 start 0\n5 down Enter\n6 up Enter\n7 jump\n' >unknown.replay
printf 'karuneo-replay 3 start 0\n' >version.replay
printf 'karuneo-replay 1 start 0\n5 down Ent' >cut.replay
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" $args >out 2>err
  code=$?
  if [ $code != 2 ] || [ "$(cat err)" != "karuneo: $expected" ] || [ -s out ]; then
    bad "'$args': exit $code, stderr:"; cat err
  else
    echo "PASS: '$args': $(cat err)"
  fi
done <<'CASES'
--replay unknown.replay|unknown.replay:4: unknown record 'jump'
--replay version.replay|version.replay:1: replay format version '3' is not one this program plays (it plays version 1)
--replay cut.replay|cut.replay:2: the line has no end (the file is cut short)
--replay missing.replay|cannot read the replay 'missing.replay': No such file or directory
--record no/such/dir/x.replay|cannot create the replay 'no/such/dir/x.replay': No such file or directory
--record /dev/full|cannot write the replay '/dev/full': No space left on device
CASES
test_end
