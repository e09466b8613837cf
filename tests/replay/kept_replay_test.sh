# A kept session ($1) played back headless in a fresh copy of the game's folder: exit code 0 and
# nothing on stderr, so no digest differs. Any change to what the game does in a frame shows here.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$work/"
(cd "$work" && "$KARUNEO_HEADLESS" --replay "$1" >"$work/out" 2>"$work/err")
code=$?
if [ $code != 0 ] || [ -s "$work/err" ]; then
  echo "FAIL: $(basename "$1"): exit code $code"; cat "$work/err"; exit 1
fi
echo "PASS: $(basename "$1"): $(awk '$2 == "end" { print $1 }' "$1") frames, every digest the same"
