#!/usr/bin/env bash
# The Windows build under Wine, in a private Xvfb and a fresh Wine prefix:
#   tests/windows/wine_test.sh BUILD_WINDOWS NATIVE_BUILD
# karuneo-headless.exe plays every kept replay with no digest differing; karuneo.exe shows the
# title as the headless runner draws it, takes held keys to stage 1 and a launch, and Tab writes
# velno.dat in %APPDATA%\Karuneo; a missing bitmap ends in a message box, exit code 1 and one
# line; --help and a bad option as on Linux; --language auto follows the UI language; the
# installer installs silently, the installed program starts, and the uninstaller removes it and
# leaves the scores. Every step waits for what it needs up to a deadline, so a slow machine only
# takes longer.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sdl/xvfb_lib.sh"
win=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
KARUNEO_SHOT_COMPARE="$native/tests/sdl/karuneo-shot-compare"
source_dir=$(cd "$here/../.." && pwd)
# The version the Windows build was configured with, as its downloads are named.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
start_time=$SECONDS

for tool in wine wineboot wineserver import xdotool Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (make windows-deps)"; exit 1; }
done
[ -x "$KARUNEO_SHOT_COMPARE" ] || { echo "FAIL: no $KARUNEO_SHOT_COMPARE (make build)"; exit 1; }

WORK=$(mktemp -d)
GAME_PID=
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all
# No .NET or HTML engine to offer, and no sound drivers: the test machine has no sound card, and
# the game must run without one (and without a MIDI output).
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
cleanup() {
  if [ -n "${GAME_PID:-}" ]; then kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; fi
  wineserver -k >/dev/null 2>&1
  xvfb_stop
  rm -rf "$WORK"
}
trap cleanup EXIT
passed=0 failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() {
  echo "FAIL: $*"; failed=$((failed + 1))
  for f in "$WORK"/compare.out "$WORK"/out.log "$WORK"/err.log; do
    [ -s "$f" ] && { echo "--- $(basename "$f") (last lines)"; tail -n 8 "$f"; }
  done
  return 0
}
# The end: the closing line the CI reads, then the exit code.
finish() {
  echo "wine suite: $((SECONDS - start_time)) s"
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
  exit
}
# A folder holding the game's files as a player's copy of the original game would: bmp\ in the
# working folder keeps everything there.
classic_folder() {
  mkdir -p "$1"
  cp -r "$win/run/data/bmp" "$win/run/data/wave" "$win/run/data/midi" "$1/"
}
# Screenshot of the X screen. SDL's renderer reads back black under Wine; the X server does not.
shot() { import -window root "$1"; }
compare() {
  shot "$WORK/shot.png"
  "$KARUNEO_SHOT_COMPARE" "$WORK/shot.png" "$@" >"$WORK/compare.out"
}
wait_for_picture() {
  local end=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $end ]; do
    if compare "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
# Runs a Windows program in the background from folder $1: GAME_PID.
start_game() {
  local folder=$1
  shift
  (cd "$folder" && exec wine "$@" >"$WORK/out.log" 2>"$WORK/err.log") &
  GAME_PID=$!
}
end_game() {  # waits up to $1 s for the game to end: EXIT_CODE
  if wait_for_exit "$GAME_PID" "$1"; then GAME_PID=; return 0; fi
  return 1
}
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
# Esc, and the time from its press to the program's end in milliseconds (ESC_MS); waits up to $1 s.
escape_timed() {
  local t0 ok=1
  t0=$(date +%s%N)
  xdotool keydown Escape
  while [ $(($(date +%s%N) - t0)) -lt $(($1 * 1000000000)) ]; do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then ok=0; break; fi
    sleep 0.01
  done
  ESC_MS=$((($(date +%s%N) - t0) / 1000000))
  xdotool keyup Escape
  [ $ok = 0 ] && end_game 1
}
appdata() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"; }
localappdata() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"; }

xvfb_start 1280x960x24 || exit 1
t=$SECONDS
wineboot -i >/dev/null 2>&1
wineserver -w
# One Wine server for the whole suite: none shuts down while the next program connects.
wineserver -p
# This X server has no window manager. Wine's X11 driver, left to think one manages its windows,
# waits its full 2 s for one to take the game's window down when the game closes; told there is
# none, it does what a desktop's window manager (or Windows) lets it do at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
  fail "cannot tell Wine's X11 driver that there is no window manager"
[ -d "$(appdata)" ] || { fail "the fresh Wine prefix has no $(appdata)"; finish; }
echo "fresh Wine prefix: $((SECONDS - t)) s"

# --- The save contract every host keeps (tests/host/save_contract.cpp), on Windows' own files.
mkdir -p "$WORK/contract"
if wine "$win/tests/host/karuneo-save-contract.exe" "$(winepath -w "$WORK/contract")" \
    >"$WORK/contract.log" 2>&1; then
  pass "the save contract: $(grep -c '^PASS' "$WORK/contract.log") cases"
else
  fail "the save contract: $(grep '^FAIL' "$WORK/contract.log" | tr '\n' ';')"
fi

# --- Every kept replay, played by the Windows headless runner: exit code 0 and nothing said.
replays=$(ls "$source_dir"/tests/replay/sessions/*.replay 2>/dev/null)
[ -n "$replays" ] || fail "no kept replays found"
for replay in $replays; do
  name=$(basename "$replay" .replay)
  classic_folder "$WORK/replay-$name"
  cp "$replay" "$WORK/replay-$name/session.replay"
  t=$SECONDS
  (cd "$WORK/replay-$name" && wine "$win/run/karuneo-headless.exe" --replay session.replay \
    >"$WORK/out.log" 2>"$WORK/err.log")
  code=$?
  frames=$(awk '$2 == "end" { print $1 }' "$replay")
  if [ $code = 0 ] && [ ! -s "$WORK/err.log" ]; then
    pass "replay $name: $frames frames, every digest the same ($((SECONDS - t)) s)"
  else
    fail "replay $name: exit code $code"
  fi
done

# --- The command line, as on Linux.
(cd "$WORK" && wine "$win/run/karuneo.exe" --help >"$WORK/out.log" 2>"$WORK/err.log")
code=$?
if [ $code = 0 ] && grep -q '^Usage: karuneo \[OPTION\]' "$WORK/out.log" && [ ! -s "$WORK/err.log" ]; then
  pass "--help: the usage on stdout, exit code 0"
else
  fail "--help: exit code $code"
fi
(cd "$WORK" && wine "$win/run/karuneo.exe" --bogus >"$WORK/out.log" 2>"$WORK/err.log")
code=$?
if [ $code = 2 ] && [ "$(head -n 1 "$WORK/err.log" | tr -d '\r')" = "karuneo: unknown option '--bogus'" ] &&
  [ ! -s "$WORK/out.log" ]; then
  pass "a bad option: its line and the usage on stderr, exit code 2"
else
  fail "a bad option: exit code $code"
fi

# --- The texts' language: auto is the user's UI language, which Wine takes from the locale it
# starts in. The Japanese locale is made here (LOCPATH), since a machine need not have it.
classic_folder "$WORK/language"
printf '2 down Enter\n3 up Enter\n' >"$WORK/language/story.keys"
language_shot() {  # NAME LANGUAGE [VARIABLE=VALUE]...: the story at frame 30 in NAME.png
  local name=$1 language=$2
  shift 2
  (cd "$WORK/language" && env "$@" wine "$win/run/karuneo-headless.exe" --language "$language" \
    --keys story.keys --frames 32 --shot "30:$name.png" >/dev/null 2>&1)
}
mkdir -p "$WORK/locale"
if localedef -i ja_JP -f UTF-8 "$WORK/locale/ja_JP.UTF-8" >/dev/null 2>&1; then
  language_shot ja ja && language_shot en en &&
    language_shot auto-ja auto LOCPATH="$WORK/locale" LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= &&
    language_shot auto-c auto LANG=C.UTF-8 LC_ALL= LC_MESSAGES= ||
    fail "the story's pictures in each language"
  if cmp -s "$WORK/language/auto-ja.png" "$WORK/language/ja.png" &&
    cmp -s "$WORK/language/auto-c.png" "$WORK/language/en.png" &&
    ! cmp -s "$WORK/language/ja.png" "$WORK/language/en.png"; then
    pass "--language auto: Japanese for a Japanese UI language, English for C"
  else
    fail "--language auto does not follow the UI language"
  fi
else
  fail "cannot make the ja_JP.UTF-8 locale (localedef and the locales package's ja_JP)"
fi

# --- The title: karuneo.exe full screen on a 1280 x 960 screen shows the headless runner's title
# frames at twice their size, wherever the background has scrolled to.
classic_folder "$WORK/title"
mkdir -p "$WORK/ref"
title_frames=$(seq 10 9 487)
shots="" refs=""
for f in $title_frames; do shots="$shots --shot $f:ref/title-$f.png"; refs="$refs $WORK/ref/title-$f.png"; done
# shellcheck disable=SC2086
(cd "$WORK" && cp -r title ref-run && cd ref-run && mkdir ref &&
  wine "$win/run/karuneo-headless.exe" --frames 490 $shots >/dev/null 2>&1 && mv ref/*.png "$WORK/ref/") ||
  fail "the headless runner's title frames"
echo 0 >"$WORK/title/velno.dat"
echo 1 >"$WORK/title/velno2.dat"
start_game "$WORK/title" "$win/run/karuneo.exe"
# shellcheck disable=SC2086
if wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs; then
  pass "the title: $(tail -n 1 "$WORK/compare.out" | sed "s|$WORK/ref/||g")"
else
  fail "the title is not the headless runner's"
fi
# Esc's time is reported; the bound is loose (a busy machine is slow), the aim a quarter second.
if escape_timed 10 && [ "$EXIT_CODE" = 0 ] && [ "$ESC_MS" -lt 1500 ]; then
  pass "Esc ends the game with exit code 0 in $ESC_MS ms"
else
  fail "Esc: exit code ${EXIT_CODE:-none} after $ESC_MS ms"
fi

# --- Held keys: the title, the story, the menu, stage 1, a launch, Tab back to the title. The
# game is started from a folder without bmp\, so its data is the program's data\ and its scores
# go to %APPDATA%\Karuneo; the program lies in a folder whose name is not ASCII, so its data and
# font are found by their UTF-16 names. The session is recorded, so each step waits for the
# game's own frames.
mkdir -p "$WORK/elsewhere"
program_folder="$WORK/カルネオ フォルダ"
cp -r "$win/run" "$program_folder"
REC="$WORK/elsewhere/live.replay"
last_frame() { cat "$REC" 2>/dev/null | awk '$2 == "digest" { f = $1 } END { print f + 0 }'; }
frame_of() { cat "$REC" 2>/dev/null | awk -v pattern="$1" '$0 ~ pattern { f = $1 } END { print f + 0 }'; }
wait_for_frame() {
  local end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    [ "$(last_frame)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_for_count() {
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    [ "$(grep -c -- "$1" "$REC" 2>/dev/null)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
launch() { xdotool keyup space keydown "$1"; sleep 0.2; xdotool keydown space keyup "$1"; }
start_game "$WORK/elsewhere" "$program_folder/karuneo.exe" --record live.replay --log game.log
session() {
  wait_for_frame 60 || return 1
  press Return
  wait_for_count ' up Enter$' 1 || return 1
  wait_for_frame $(($(frame_of ' up Enter$') + 120)) || return 1
  press Return
  wait_for_count ' up Enter$' 2 || return 1
  wait_for_frame $(($(frame_of ' up Enter$') + 30)) || return 1
  xdotool keydown space
  sleep 0.3
  launch q
  wait_for_count ' up Q$' 1 || return 1
  wait_for_frame $(($(frame_of ' up Q$') + 120)) || return 1
  press Tab
  xdotool keyup space
  wait_for_count ' up Tab$' 1 || return 1
  wait_for_frame $(($(frame_of ' up Tab$') + 60)) || return 1
  press Escape
  end_game 30
}
if session && [ "$EXIT_CODE" = 0 ]; then
  pass "held keys: stage 1, a launch and Tab, recorded ($(last_frame) frames)"
else
  fail "held keys: the session did not go through (exit code ${EXIT_CODE:-none})"
fi
velno="$(appdata)/Karuneo/velno.dat"
if [ -s "$velno" ]; then
  pass "Tab wrote velno.dat in %APPDATA%\\Karuneo: $(tr -d '\r\n' <"$velno")"
else
  fail "no velno.dat in $(appdata)/Karuneo"
fi
[ ! -e "$WORK/elsewhere/velno.dat" ] || fail "velno.dat was written in the working folder"
left=$(ls -A "$(appdata)/Karuneo" | grep '\.tmp$')
[ -z "$left" ] || fail "temporary files left beside the scores: $left"
if grep -q 'cannot load the font' "$WORK/err.log"; then
  fail "the font beside the program in a folder named in Japanese: $(grep 'font' "$WORK/err.log")"
else
  pass "the data and the font found in a folder named in Japanese"
fi
grep -q '^Music: .*music is silent' "$WORK/elsewhere/game.log" &&
  [ "$(grep -c '^Music: ' "$WORK/elsewhere/game.log")" = 1 ] &&
  pass "no MIDI output under this Wine: one line, and the game plays on" ||
  fail "the music's line: $(grep '^Music' "$WORK/elsewhere/game.log")"
# The recording played back headless: the launch took its devils, and the score is the same. A
# velno.dat is there already, so the save replaces it (ReplaceFileW) where the live one made it
# (a playback saves only where --save tells it to).
classic_folder "$WORK/playback"
cp "$REC" "$WORK/playback/"
echo 0 >"$WORK/playback/velno.dat"
# A killed save's temporary (its process gone) is removed by the save; files of other names stay.
for name in .velno.dat.4000000.7.tmp .velno.dat.2024.old-scores .velno.dat.424242.backup; do
  echo 1 >"$WORK/playback/$name"
done
(cd "$WORK/playback" && wine "$win/run/karuneo-headless.exe" --replay live.replay --save . \
  >"$WORK/out.log" 2>"$WORK/err.log")
code=$?
if [ $code = 0 ] && [ ! -s "$WORK/err.log" ] && cmp -s "$velno" "$WORK/playback/velno.dat" &&
  [ -z "$(ls -A "$WORK/playback" | grep '\.tmp$')" ] &&
  [ -f "$WORK/playback/.velno.dat.2024.old-scores" ] && [ -f "$WORK/playback/.velno.dat.424242.backup" ] &&
  [ "$(tr -d '\r\n ' <"$velno")" -gt 0 ] 2>/dev/null; then
  pass "the recording plays back headless, the same score replacing the old file: the launch scored; a dead save's temporary removed, other files kept"
else
  fail "the recording's playback: exit code $code, velno.dat $(cat "$velno" 2>/dev/null) live, $(cat "$WORK/playback/velno.dat" 2>/dev/null) played back"
fi

# --- The player's files, as a player who starts the game from Explorer has them: no standard
# error, so what it would say goes to karuneo.log (beside the settings); F12 names its picture
# there, with Windows' separators; the settings file in %APPDATA%\Karuneo is read.
# `wine start` starts the program as Explorer does, with no standard handles (and waits for it,
# though not for its exit code).
start_unseen() {
  local folder=$1
  shift
  (cd "$folder" && exec wine start /wait /unix "$@" >/dev/null 2>&1) &
  GAME_PID=$!
}
game_windows() { xdotool search --onlyvisible --name '^カルネオ' 2>/dev/null; }
boxes_of() { xdotool search --onlyvisible --name '^Karuneo$' 2>/dev/null; }
# Enter on every box the program shows until it ends (at most $1 s): BOXES, how many there were.
answer_boxes() {
  local seen="" box end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ] && kill -0 "$GAME_PID" 2>/dev/null; do
    for box in $(boxes_of); do
      case " $seen " in *" $box "*) ;; *) seen="$seen $box" ;; esac
      xdotool windowfocus "$box" key Return 2>/dev/null
    done
    sleep 0.2
  done
  BOXES=$(echo $seen | wc -w)
}
# Waits up to $2 s for file $1 to hold a line matching $3.
wait_for_text() {
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    grep -q -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# --help with no console: the text in a box of its own (its columns kept in a fixed font), which
# Enter closes, and the program ends.
start_unseen "$WORK" "$win/run/karuneo.exe" --help
answer_boxes 60
if [ "$BOXES" = 1 ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
  pass "--help with no console: one box, closed by Enter"
else
  fail "--help with no console: $BOXES boxes"
fi
end_game 5
own="$(appdata)/Karuneo"
log="$own/karuneo.log"
mkdir -p "$own"
printf '[audio]\r\nsound-volume = loud\r\n' >"$own/karuneo.conf"
start_unseen "$WORK/title" "$win/run/karuneo.exe"
# shellcheck disable=SC2086
wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs || fail "the title, started as from Explorer"
press F12
if wait_for_text "$log" 30 'screenshot ' && [ -n "$(game_windows)" ]; then
  shot_line=$(grep -a 'screenshot ' "$log" | tr -d '\r')
  case "$shot_line" in
    'karuneo: screenshot '*'\screenshots\karuneo-'*.png) pass "F12 names the picture in %APPDATA%\\Karuneo\\karuneo.log: ${shot_line#karuneo: }" ;;
    *) fail "F12's line in the log: $shot_line" ;;
  esac
else
  fail "no screenshot line in $log"
fi
press Escape
end_game 20 || fail "the game started as from Explorer did not end on Esc"
if grep -aq "karuneo.conf:2: bad value 'loud' for sound-volume" "$log" && grep -aq $'\r$' "$log"; then
  pass "the settings in %APPDATA%\\Karuneo\\karuneo.conf are read; their problem in the log (CRLF)"
else
  fail "the settings file's problem is not in the log: $(tr -d '\r' <"$log" 2>/dev/null | head -n 5)"
fi
rm -f "$own/karuneo.conf"

# A save folder that cannot be made: one box as the game starts, and the game plays on.
echo "a file" >"$WORK/not-a-folder"
start_unseen "$WORK/elsewhere" "$win/run/karuneo.exe" --save "$WORK/not-a-folder/saves"
box=""
end=$((SECONDS + 60))
while [ $SECONDS -lt $end ] && [ -z "$box" ]; do box=$(boxes_of | head -n 1); sleep 0.2; done
[ -n "$box" ] && xdotool windowfocus "$box" key Return 2>/dev/null
# shellcheck disable=SC2086
if [ -n "$box" ] && wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs && [ -z "$(boxes_of)" ]; then
  pass "a save folder that cannot be made: one box at the start, then the game"
else
  fail "a save folder that cannot be made: box '${box}'"
fi
press Escape
end_game 20 || fail "the game with no save folder did not end on Esc"
grep -aq 'cannot make the save folder' "$log" || fail "the save folder's problem is not in the log"

# No data folder: one box, not one for each picture, and the program ends.
start_unseen "$WORK/elsewhere" "$win/run/karuneo.exe" --data 'C:\nowhere'
answer_boxes 60
if [ "$BOXES" = 1 ] && ! kill -0 "$GAME_PID" 2>/dev/null && grep -aq "cannot find the game's pictures: C:\\\\nowhere\\\\bmp" "$log"; then
  pass "no data folder: one box, and the program ends"
else
  fail "no data folder: $BOXES boxes; the log: $(grep -a 'pictures' "$log" | tail -n 1)"
fi
end_game 5

# Japanese --save and --log paths: the screenshot in the one, the debug lines in the other.
saves="$WORK/セーブ 先"
game_log="$WORK/ログ ファイル.log"
start_game "$WORK/elsewhere" "$win/run/karuneo.exe" --save "$saves" --log "$game_log"
# shellcheck disable=SC2086
wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs || fail "the title with Japanese --save and --log"
press F12
wait_for_text "$WORK/err.log" 30 'screenshot '
press Escape
end_game 20 || fail "the game with Japanese --save and --log did not end on Esc"
if ls "$saves"/screenshots/karuneo-*.png >/dev/null 2>&1 && grep -aq '^karuneo: ' "$game_log" &&
  grep -aq "セーブ 先\\\\screenshots\\\\karuneo-" "$WORK/err.log"; then
  pass "Japanese --save and --log: the screenshot in $(basename "$saves"), the debug lines in $(basename "$game_log")"
else
  fail "Japanese --save and --log: $(ls -R "$saves" 2>/dev/null | tr '\n' ' '); $(grep -a screenshot "$WORK/err.log")"
fi

# A portable copy, unpacked from the zip into a folder named in Japanese: its karuneo.conf beside
# the program keeps the settings, the log and the screenshots there, and nothing in %APPDATA%.
unpacked="$WORK/ポータブル コピー"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$win/karuneo-$version-windows-x64.zip") || fail "the zip does not unpack"
portable="$unpacked/karuneo-$version-windows-x64"
before=$(ls -R "$own" | md5sum)
printf '[audio]\r\nmusic-volume = loud\r\n' >"$portable/karuneo.conf"
start_unseen "$WORK/elsewhere" "$portable/karuneo.exe"
# shellcheck disable=SC2086
wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs || fail "the portable copy's title"
press F12
wait_for_text "$portable/karuneo.log" 30 'screenshot '
press Escape
end_game 20 || fail "the portable copy did not end on Esc"
if ls "$portable"/screenshots/karuneo-*.png >/dev/null 2>&1 &&
  grep -aq "karuneo.conf:2: bad value 'loud' for music-volume" "$portable/karuneo.log" &&
  [ "$(ls -R "$own" | md5sum)" = "$before" ]; then
  pass "a portable copy (karuneo.conf beside it): its settings, log and screenshots beside the program"
else
  fail "the portable copy: $(ls "$portable" | tr '\n' ' ')"
fi
# The headless runner as shipped: from its own folder in the unpacked zip it finds data\ beside
# itself, and --help and --version answer on stdout.
(cd "$portable" && wine ./karuneo-headless.exe --frames 30 >"$WORK/out.log" 2>"$WORK/err.log")
code=$?
(cd "$WORK" && wine "$portable/karuneo-headless.exe" --help >"$WORK/help.out" 2>/dev/null)
help_code=$?
(cd "$WORK" && wine "$portable/karuneo-headless.exe" --version >"$WORK/version.out" 2>/dev/null)
version_code=$?
if [ $code = 0 ] && [ ! -s "$WORK/err.log" ] && [ $help_code = 0 ] && [ -s "$WORK/help.out" ] &&
  [ $version_code = 0 ] && grep -q "$version" "$WORK/version.out"; then
  pass "the unpacked zip's headless runner: 30 frames from its own folder, --help, --version ($(head -n 1 "$WORK/version.out" | tr -d '\r'))"
else
  fail "the unpacked zip's headless runner: exit code $code, --help $help_code, --version $version_code"
fi
# The manifests: the game may use long paths, the installer is DPI-aware.
if strings "$portable/karuneo.exe" | grep -q '<longPathAware[^>]*>true<' &&
  strings "$win/karuneo-$version-setup.exe" | grep -q '<dpiAware[^>]*>true<'; then
  pass "the manifests: karuneo.exe longPathAware, the installer dpiAware"
else
  fail "the manifests lack longPathAware or dpiAware"
fi
# The zip's programs are the stripped ones.
if [ "$(stat -c %s "$portable/karuneo.exe")" -lt "$(stat -c %s "$win/run/karuneo.exe")" ]; then
  pass "the zip's programs are stripped: karuneo.exe $(stat -c %s "$portable/karuneo.exe") bytes, $(stat -c %s "$win/run/karuneo.exe") as built"
else
  fail "the zip's karuneo.exe is not stripped"
fi

# --- A missing bitmap: a real Windows message box, then exit code 1 and one line on stderr.
classic_folder "$WORK/broken"
rm "$WORK/broken/bmp/ship.bmp"
# (No sound device is looked for, so its line does not come first, as in the Linux tests.)
SDL_AUDIODRIVER=dummy start_game "$WORK/broken" "$win/run/karuneo.exe"
boxes=""
end=$((SECONDS + 60))
while [ $SECONDS -lt $end ] && kill -0 "$GAME_PID" 2>/dev/null; do
  # The box is the game's newest window (the first is the game's own); Enter presses its OK.
  box=$(xdotool search --onlyvisible --classname "karuneo.exe" 2>/dev/null | sort -n | tail -n 1)
  if [ -n "$box" ] && [ "$(xdotool search --onlyvisible --classname "karuneo.exe" 2>/dev/null | wc -l)" -gt 1 ]; then
    case " $boxes " in *" $box "*) ;; *) boxes="$boxes $box" ;; esac
    xdotool key --window "$box" Return 2>/dev/null
  fi
  sleep 0.2
done
end_game 5
lines=$(grep -vc '^$' "$WORK/err.log")
if [ "${EXIT_CODE:-}" = 1 ] && [ "$lines" = 1 ] && [ -n "$boxes" ] &&
  grep -q '^karuneo: cannot load the pictures: bmp/ship.bmp: ' "$WORK/err.log"; then
  pass "a missing bitmap: $(echo $boxes | wc -w) message box, exit code 1, $(tr -d '\r' <"$WORK/err.log")"
else
  fail "a missing bitmap: exit code ${EXIT_CODE:-none}, $lines lines"
fi

# --- The installer: interactive (Enter on each page: welcome, folder, finish with "Run Karuneo"
# ticked, which starts the game), per user, with Publisher and EstimatedSize in the uninstall
# entry; installing again (silently) over the running game closes it first and leaves the new
# files whole; the uninstaller closes the running game too, removes everything it installed and
# leaves the player's own file and the scores.
setup="$win/karuneo-$version-setup.exe"
installed="$(localappdata)/Programs/Karuneo"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Karuneo'
reg_value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { print $3 }'; }
(cd "$WORK" && exec wine "$setup" >/dev/null 2>&1) &
setup_pid=$!
# Enter goes to the installer's window until the installer has ended (the finish page's Enter).
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ] && kill -0 $setup_pid 2>/dev/null; do
  window=$(xdotool search --onlyvisible --name "^Karuneo $version Setup\$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && xdotool windowfocus "$window" key Return 2>/dev/null
  sleep 0.5
done
code=none
wait_for_exit $setup_pid 1 && code=$EXIT_CODE
size=$(reg_value EstimatedSize)
if [ "$code" = 0 ] && [ -f "$installed/karuneo.exe" ] && [ -f "$installed/data/bmp/back.bmp" ] &&
  [ -f "$installed/uninstall.exe" ] && [ -f "$installed/README.txt" ] &&
  [ "$(wine reg query "$uninstall_key" /v Publisher 2>/dev/null | grep -c 'The Karuneo developers')" = 1 ] &&
  [ $((size)) -gt 5000 ]; then
  pass "install through its pages into %LOCALAPPDATA%\\Programs\\Karuneo: Publisher, EstimatedSize $((size)) KiB"
else
  fail "the install through its pages: exit code $code, EstimatedSize '$size'"
fi
# shellcheck disable=SC2086
if wait_for_picture 120 --static 20000 --max-mismatch 0.003 $refs; then
  pass "the finish page's Run Karuneo starts the installed game: the title"
else
  fail "the installed program shows no title after the finish page"
fi
# A file of the player's own in the folder, and one the installed version left that is not the
# new one's: the upgrade keeps the first and replaces the rest whole.
echo "mine" >"$installed/notes.txt"
printf 'old' >"$installed/data/bmp/back.bmp"
(cd "$WORK" && wine "$setup" /S >/dev/null 2>&1)
code=$?
if [ $code = 0 ] && [ -z "$(game_windows)" ] && cmp -s "$win/run/data/bmp/back.bmp" "$installed/data/bmp/back.bmp" &&
  [ -s "$installed/karuneo.exe" ] && [ "$(cat "$installed/notes.txt")" = mine ]; then
  pass "installing silently over the running game: the game closed, the new files in place"
else
  fail "installing over the running game: setup's exit code $code, game windows: $(game_windows | wc -l)"
fi
# A program of the install that cannot be asked to close (the headless runner, which has no
# window): the installer and the uninstaller say so and change nothing.
start_game "$installed" "$installed/karuneo-headless.exe" --frames 100000000
sum_before=$(cd "$installed" && find . -type f | sort | xargs md5sum | md5sum)
(cd "$WORK" && wine "$setup" /S >/dev/null 2>&1)
setup_code=$?
(cd "$WORK" && wine "$installed/uninstall.exe" /S "_?=$installed" >/dev/null 2>&1)
uninstall_code=$?
sum_after=$(cd "$installed" && find . -type f | sort | xargs md5sum | md5sum)
running=no
kill -0 "$GAME_PID" 2>/dev/null && running=yes
kill "$GAME_PID" 2>/dev/null
end_game 10 || fail "the headless runner did not end when killed"
if [ $setup_code = 2 ] && [ $uninstall_code = 2 ] && [ "$sum_before" = "$sum_after" ] && [ $running = yes ] &&
  wine reg query "$uninstall_key" >/dev/null 2>&1; then
  pass "a program of the install that does not close: the installer and the uninstaller end with exit code 2 and change nothing"
else
  fail "a program that does not close: setup's exit code $setup_code, the uninstaller's $uninstall_code, files $( [ "$sum_before" = "$sum_after" ] && echo same || echo changed), runner running: $running"
fi
start_game "$WORK/elsewhere" "$installed/karuneo.exe"
# shellcheck disable=SC2086
wait_for_picture 60 --static 20000 --max-mismatch 0.003 $refs || fail "the upgraded program shows no title"
(cd "$WORK" && wine "$installed/uninstall.exe" /S >/dev/null 2>&1)
# The uninstaller runs from a copy of itself and ends on its own.
left_in_folder() { (cd "$installed" 2>/dev/null && find . | sed 's|^\./||' | sort | tr '\n' ' '); }
end=$((SECONDS + 60))
while [ $SECONDS -lt $end ] && [ "$(left_in_folder)" != ". notes.txt " ]; do sleep 0.2; done
game_code=none
end_game 10 && game_code=$EXIT_CODE
left=$(left_in_folder)
if [ "$game_code" = 0 ] && [ "$left" = ". notes.txt " ] && [ -s "$velno" ] &&
  ! wine reg query "$uninstall_key" >/dev/null 2>&1; then
  pass "the uninstaller closed the running game, removed what it installed, kept the player's file and the scores"
else
  fail "the uninstall: the game's exit code $game_code; left: $left; scores $(ls "$(appdata)/Karuneo" 2>/dev/null | tr '\n' ' ')"
fi
finish
