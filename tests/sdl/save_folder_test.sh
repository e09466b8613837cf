# The lines at start, without a display (the window then fails, which ends the run): a save folder
# that cannot be made, or a log that cannot be opened, is said in one line before the window's; the
# user's data folder is not made until the game first opens a score file, so a run that never gets
# that far leaves nothing behind.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/err.log"; exit 1; }
run() {
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME \
    HOME="$work/home" SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" "$@" >"$work/out.log" 2>"$work/err.log")
}
mkdir -p "$work/home" "$work/elsewhere"
: >"$work/file"

run --save "$work/file/karuneo"
[ $? = 1 ] || fail "exit code"
[ "$(wc -l <"$work/err.log")" = 2 ] || fail "not two lines"
head -n 1 "$work/err.log" | grep -q "^karuneo: cannot make the save folder $work/file/karuneo: ." ||
  fail "the save folder's line"
tail -n 1 "$work/err.log" | grep -q '^karuneo: cannot open the window: ' || fail "the window's line"

run --log "$work/file/log"
[ "$(wc -l <"$work/err.log")" = 2 ] || fail "not two lines for the log"
head -n 1 "$work/err.log" | grep -q "^karuneo: cannot open the log $work/file/log: ." ||
  fail "the log's line"

run
[ "$(wc -l <"$work/err.log")" = 1 ] || fail "more than the window's line"
[ ! -e "$work/home/.local" ] || fail "the save folder was made before any score file was opened"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files left in the working folder"
echo "PASS"
