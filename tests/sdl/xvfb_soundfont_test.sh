# The game with a SoundFont that cannot be loaded (and the volumes turned down), in a real X
# server: one line about the SoundFont on stderr and nothing from FluidSynth or GLib there, the
# title shows as the headless runner draws it, and Esc ends the program with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() {
  cat "$WORK/compare.out" 2>/dev/null
  echo "--- stderr of karuneo"; cat "$WORK/err.log" 2>/dev/null
}

mkdir -p "$WORK/run" "$WORK/ref"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
echo 0 >"$WORK/run/velno.dat"
echo 1 >"$WORK/run/velno2.dat"
# A SoundFont's header with garbage after it.
printf 'RIFF\040\000\000\000sfbkLIST\020\000\000\000garbage, not a SoundFont' >"$WORK/bad.sf2"

title_frames=$(seq 10 9 487)
shots=""
for f in $title_frames; do shots="$shots --shot $f:$WORK/ref/title-$f.png"; done
(cd "$WORK/run" && "$KARUNEO_HEADLESS" --frames 490 $shots >/dev/null 2>&1) ||
  fail "the headless runner failed"
refs=""
for f in $title_frames; do refs="$refs $WORK/ref/title-$f.png"; done

xvfb_start 1280x960x24 || exit 1
(cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --soundfont "$WORK/bad.sf2" \
  --music-volume 40 --sound-volume 0 >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!

end=$((SECONDS + 30)) shown=
while [ $SECONDS -lt $end ]; do
  xvfb_shot "$WORK/shot.xwd"
  if "$KARUNEO_SHOT_COMPARE" "$WORK/shot.xwd" --static 20000 --max-mismatch 0.003 $refs \
    >"$WORK/compare.out"; then shown=1; break; fi
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
  sleep 0.1
done
[ -n "$shown" ] || fail "the title is not where it belongs"

xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
wait_for_exit "$GAME_PID" 2 || fail "Esc did not end the program within 2 s"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"

told=$(grep -c "^karuneo: cannot load the SoundFont $WORK/bad.sf2; the music is silent\$" "$WORK/err.log")
[ "$told" = 1 ] || fail "the SoundFont was told $told times on stderr"
# FluidSynth's own lines begin "fluidsynth:", GLib's "** (process"; ours "FluidSynth: " (debug).
if grep -q -e '^fluidsynth:' -e '^\*\*' -e 'CRITICAL \*\*' "$WORK/err.log"; then
  fail "a library wrote to stderr itself"
fi
echo "PASS: $(grep '^karuneo: cannot load' "$WORK/err.log")"
