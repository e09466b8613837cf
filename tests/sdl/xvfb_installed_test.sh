# The installed game in a real X server, as a player has it: installed into a prefix of its own,
# started from another folder with a home of its own. The title shows; F12 writes a PNG in the
# save folder whose pixels are the headless runner's frame of the title; a Tab abort from stage 1
# writes the hi-score into ~/.local/share/karuneo; nothing of the debug output reaches stderr; the
# folder it was started from stays empty. Each state is waited for, with room for a slow machine.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
xvfb_test_setup
fail_details() {
  cat "$WORK/compare.out" 2>/dev/null
  echo "--- stderr of karuneo"; cat "$WORK/err.log" 2>/dev/null
}

prefix="$WORK/prefix"
"$CMAKE_COMMAND" --install "$KARUNEO_BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "cmake --install failed"; }
game="$prefix/games/karuneo"
[ -x "$game" ] || fail "no $game after the install"

# Reference frames of the title from the headless runner, in a copy of the run folder.
mkdir -p "$WORK/ref/run"
cp -r "$KARUNEO_RUN_DIR/bmp" "$KARUNEO_RUN_DIR/wave" "$KARUNEO_RUN_DIR/midi" "$WORK/ref/run/"
# $1 = last frame, the rest the frames to keep (as $WORK/ref/title-FRAME.png).
reference() {
  local frames=$1 shots="" f
  shift
  for f in "$@"; do shots="$shots --shot $f:$WORK/ref/title-$f.png"; done
  (cd "$WORK/ref/run" && "$KARUNEO_HEADLESS" --frames "$frames" $shots >/dev/null 2>&1) ||
    fail "the headless runner failed"
}
refs() { local f; for f in "$@"; do printf '%s ' "$WORK/ref/title-$f.png"; done; }
title_frames="0 $(seq 10 9 487)"
reference 490 $title_frames
# The menu after the story (frame 130), then stage 1 (Enter at frame 140), as the game test has them.
play_frames=$(seq 150 9 627)
printf '60 down Enter\n62 up Enter\n140 down Enter\n142 up Enter\n' >"$WORK/ref/play.keys"
(cd "$WORK/ref/run" && "$KARUNEO_HEADLESS" --frames 640 --keys "$WORK/ref/play.keys" \
  --shot "130:$WORK/ref/menu.png" $(for f in $play_frames; do echo "--shot $f:$WORK/ref/play-$f.png"; done) \
  >/dev/null 2>&1) || fail "the headless runner failed for the play frames"

# Waits up to $1 seconds for file $2 to hold exactly the text $3.
wait_for_text() {
  local seconds=$1 file=$2 text=$3 end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ]; do
    if [ -f "$file" ] && [ "$(cat "$file")" = "$text" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }

export HOME="$WORK/home"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$WORK/elsewhere"
saves="$HOME/.local/share/karuneo"

xvfb_start 1280x960x24 || exit 1
(cd "$WORK/elsewhere" && exec env SDL_AUDIODRIVER=dummy "$game" >"$WORK/out.log" 2>"$WORK/err.log") &
GAME_PID=$!

wait_for_shot 60 --static 20000 --max-mismatch 0.003 $(refs $(seq 10 9 487)) ||
  fail "the title does not show"
echo "title: shows"

# F12: one line naming the picture, which is the title's frame pixel for pixel.
press F12
wait_for_line "$WORK/err.log" 30 '^karuneo: screenshot ' || fail "no screenshot line"
shot=$(sed -n 's/^karuneo: screenshot //p' "$WORK/err.log" | head -n 1)
case "$shot" in
  "$saves"/screenshots/karuneo-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].png) ;;
  *) fail "the screenshot is not where it belongs: $shot" ;;
esac
[ -f "$shot" ] || fail "no file $shot"
frames=$("$KARUNEO_SCROLL_FIND" "$shot" "$WORK/ref/title-0.png") ||
  fail "the screenshot's background is not the title's"
reference 481 $frames
"$KARUNEO_SHOT_COMPARE" "$shot" --tolerance 0 --max-mismatch 0 $(refs $frames) \
  >"$WORK/compare.out" || fail "the screenshot is not the headless runner's frame"
echo "screenshot: $(basename "$shot") is frame $(echo $frames) of the title, pixel for pixel"

# Enter: the story types and the menu follows; Enter starts stage 1; Tab returns to the title and
# writes the hi-score. (Leaving the title looks for the hi-score first: without one it waits 2 s.)
press Return
wait_for_shot 60 --region 0,448,640,32 --tolerance 0 --max-mismatch 0 "$WORK/ref/menu.png" ||
  fail "no menu after the story"
press Return
wait_for_shot 60 --region 288,176,64,64 --static 1000 --max-mismatch 0.01 \
  $(for f in $play_frames; do printf '%s ' "$WORK/ref/play-$f.png"; done) || fail "stage 1 does not show"
echo "stage 1: shows"
press Tab
wait_for_text 30 "$saves/velno.dat" "00000" || fail "no hi-score in $saves/velno.dat after Tab"
echo "Tab: $saves/velno.dat written"

press Escape
wait_for_exit "$GAME_PID" 10 || fail "Esc did not end the program"
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after Esc"

# Quiet: stderr holds the screenshot's line and nothing else.
others=$(grep -v '^karuneo: screenshot ' "$WORK/err.log")
[ -z "$others" ] || fail "more than the screenshot on stderr"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "files left in the folder it was started from: $(ls -A "$WORK/elsewhere")"
echo "PASS"
