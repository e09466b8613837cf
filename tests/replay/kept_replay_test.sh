# A kept session ($1) played back headless in a fresh copy of the game's folder: exit code 0 and
# nothing on stderr, so no digest differs. Any change to what the game does in a frame shows here.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
test_start
fail_details() { cat "$WORK/err"; }
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/"
(cd "$WORK" && "$KARUNEO_HEADLESS" --replay "$1" >"$WORK/out" 2>"$WORK/err")
code=$?
if [ $code != 0 ] || [ -s "$WORK/err" ]; then
  fail "$(basename "$1"): exit code $code"
fi
echo "PASS: $(basename "$1"): $(awk '$2 == "end" { print $1 }' "$1") frames, every digest the same"
