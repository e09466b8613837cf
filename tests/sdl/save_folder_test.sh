# The lines at start, without a display (the window then fails, which ends the run): a save folder
# that cannot be made, or a log that cannot be opened, is said in one line before the window's; the
# user's data folder is not made until the game first opens a score file, so a run that never gets
# that far leaves nothing behind.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start
fail_details() { cat "$WORK/err.log"; }
run() {
  (cd "$WORK/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME \
    HOME="$WORK/home" SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" "$@" >"$WORK/out.log" 2>"$WORK/err.log")
}
mkdir -p "$WORK/home" "$WORK/elsewhere"
: >"$WORK/file"

run --save "$WORK/file/karuneo"
[ $? = 1 ] || fail "exit code"
[ "$(wc -l <"$WORK/err.log")" = 2 ] || fail "not two lines"
head -n 1 "$WORK/err.log" | grep -q "^karuneo: cannot make the save folder $WORK/file/karuneo: ." ||
  fail "the save folder's line"
tail -n 1 "$WORK/err.log" | grep -q '^karuneo: cannot open the window: ' || fail "the window's line"

run --log "$WORK/file/log"
[ "$(wc -l <"$WORK/err.log")" = 2 ] || fail "not two lines for the log"
head -n 1 "$WORK/err.log" | grep -q "^karuneo: cannot open the log $WORK/file/log: ." ||
  fail "the log's line"

run
[ "$(wc -l <"$WORK/err.log")" = 1 ] || fail "more than the window's line"
[ ! -e "$WORK/home/.local" ] || fail "the save folder was made before any score file was opened"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "files left in the working folder"
echo "PASS"
