# The game itself in a real X server: the title where it belongs, the story typing after Enter,
# the play field with the ship at its place after the menu's Enter, and Esc ending the program
# with exit code 0 within two seconds; then the title again with each presentation forced. The screenshots are compared with the headless runner's
# frames. Each state is waited for, so a slow machine (fewer frames a second) only takes longer.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() {
  cat "$WORK/compare.out" 2>/dev/null
  echo "--- stderr of karuneo (last lines)"; tail -n 5 "${ERR_LOG:-$WORK/err.log}" 2>/dev/null
}

# The game runs in a copy of its folder, so no score file is left behind in build/run.
mkdir -p "$WORK/run" "$WORK/ref"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/run/"
# With the score files there, no missing file costs the game its two-second wait.
echo 0 >"$WORK/run/velno.dat"
echo 1 >"$WORK/run/velno2.dat"

# Reference frames from the headless runner: $1 = name, $2 = last frame, $3 = key script, the rest
# the frames to keep (as $WORK/ref/NAME-FRAME.png).
reference() {
  local name=$1 frames=$2 keys=$3 shots="" f
  shift 3
  for f in "$@"; do shots="$shots --shot $f:$WORK/ref/$name-$f.png"; done
  mkdir -p "$WORK/ref/run-$name"
  cp -r "$WORK/run/." "$WORK/ref/run-$name/"
  printf '%b' "$keys" >"$WORK/ref/$name.keys"
  (cd "$WORK/ref/run-$name" && "$KARUNEO_HEADLESS" --frames "$frames" --keys "$WORK/ref/$name.keys" \
    $shots >/dev/null 2>&1) || fail "the headless runner failed for $name"
}
refs() { local name=$1 f; shift; for f in "$@"; do printf '%s ' "$WORK/ref/$name-$f.png"; done; }

# The background scrolls one row a frame, 480 rows a turn. What the pictures of 54 places along it
# share is what does not scroll: the pictures, the texts and the status bar. They lie 9 rows
# apart, so that no pattern of the background with an even period looks still.
title_frames=$(seq 10 9 487)
reference title 490 "" $title_frames
# Enter is let go at frame 62; the story then types one character a frame, then the menu shows.
story_frames="$(seq 60 100) 110 130"
reference story 131 "60 down Enter\n62 up Enter\n" $story_frames
play_frames=$(seq 150 9 627)
reference play 640 "60 down Enter\n62 up Enter\n140 down Enter\n142 up Enter\n" $play_frames

# The library's wait_for_shot with a label first ($2), which names the state in the log.
wait_for_state() {
  local seconds=$1 label=$2
  shift 2
  wait_for_shot "$seconds" "$@" || return 1
  sed "s|$WORK/ref/||g; s|^|$label: |" "$WORK/compare.out"
}
# A key held for a few frames, as a player's is: the game reads the key state once a frame.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
story_frame() { sed -n 's/.*best .*story-\([0-9]*\)\.png.*/\1/p' "$WORK/compare.out"; }

xvfb_start 1280x960x24 || exit 1
# In Japanese whatever the machine's locale: the pictures are matched with the headless runner's.
(cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --debug --language ja >"$WORK/out.log" \
  2>"$WORK/err.log") &
GAME_PID=$!

# The title: its picture and prompt, wherever the background has scrolled to.
wait_for_state 30 title --static 20000 --max-mismatch 0.003 $(refs title $title_frames) ||
  fail "the title is not where it belongs"

# Enter: the story types out. Its line is compared by its white pixels, which only the text has;
# a part of it must be seen: more than the empty line, less than the whole.
story_options="--colour 255,255,255 --region 50,50,590,16"
"$KARUNEO_SHOT_COMPARE" "$WORK/ref/story-110.png" $story_options $(refs story $story_frames) \
  >"$WORK/compare.out" || fail "the whole story is not among the story's frames"
whole=$(story_frame)
# Looks are taken back to back for two seconds (they come a few frames apart) and compared
# afterwards, so a slow comparison cannot make them miss the typing.
press Return
n=0 end=$((SECONDS + 3))
while [ $SECONDS -lt $end ] && [ $n -lt 40 ]; do
  n=$((n + 1))
  xvfb_shot "$WORK/story-$n.xwd"
done
empty=60 seen="" typing=""
for i in $(seq "$n"); do
  "$KARUNEO_SHOT_COMPARE" "$WORK/story-$i.xwd" $story_options $(refs story $story_frames) \
    >"$WORK/compare.out" || continue
  f=$(story_frame)
  seen="$seen $f"
  if [ "$f" -gt "$empty" ] && [ "$f" -lt "$whole" ]; then typing=$f; fi
  rm -f "$WORK/story-$i.xwd"
done
[ -n "$typing" ] || fail "the story was not seen typing (as frames:$seen; whole at $whole)"
echo "story: typing, seen as frames$seen (whole at frame $whole)"

# The menu (its prompt on the status bar), then Enter starts stage 1.
wait_for_state 20 menu --region 0,448,640,32 --tolerance 0 --max-mismatch 0 \
  "$WORK/ref/story-130.png" || fail "no menu after the story"
press Return
wait_for_state 20 play --static 20000 --max-mismatch 0.003 $(refs play $play_frames) ||
  fail "the play field is not as it should be"
compare_shot --region 288,176,64,64 --static 1000 --max-mismatch 0.01 \
  $(refs play $play_frames) || fail "the ship is not at its place"
sed "s|$WORK/ref/||g; s|^|ship: |" "$WORK/compare.out"

# Esc ends the program at once, with exit code 0.
press Escape
wait_for_exit "$GAME_PID" 2 || fail "Esc did not end the program within 2 s"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"
grep -q '☆DSInit : DirectSoundCreate OK!!' "$WORK/err.log" || fail "debug output not on stderr"

# Each presentation forced: the title where it belongs, and the choice said in the debug output.
for renderer in gpu software; do
  ERR_LOG="$WORK/err-$renderer.log"
  : >"$ERR_LOG"
  (cd "$WORK/run" && exec env SDL_AUDIODRIVER=dummy "$KARUNEO_GAME" --debug --language ja --renderer "$renderer" \
    >"$WORK/out.log" 2>"$ERR_LOG") &
  GAME_PID=$!
  wait_for_state 30 "title ($renderer)" --static 20000 --max-mismatch 0.003 \
    $(refs title $title_frames) || fail "--renderer $renderer: the title is not where it belongs"
  case $renderer in
    gpu) expected="^karuneo: presenting through SDL's renderer: " ;;
    software) expected='^karuneo: presenting in software (asked for)$' ;;
  esac
  grep -q "$expected" "$ERR_LOG" || fail "--renderer $renderer: not presented as asked"
  press Escape
  wait_for_exit "$GAME_PID" 5 || fail "--renderer $renderer: Esc did not end the program"
  GAME_PID=
  [ "$EXIT_CODE" = 0 ] || fail "--renderer $renderer: exit code $EXIT_CODE after Esc"
done
echo "PASS"
