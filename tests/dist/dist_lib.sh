# shellcheck shell=bash disable=SC2154
# Shared by the install and package tests: what an installed tree must hold and how its desktop
# files are checked. Sourced after tests/lib.sh, whose WORK it writes in and whose bad() it calls.

# Every file an install puts in place, relative to the prefix, sorted; nothing else belongs there.
expected_files() {
  {
    echo games/karuneo
    echo share/applications/io.github.karuneo.karuneo.desktop
    echo share/doc/karuneo/changelog.gz
    echo share/doc/karuneo/copyright
    echo share/doc/karuneo/karuneo.conf
    for size in 16 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/karuneo.png"; done
    for name in back back2 ship wall velno fire title end clear congra; do
      echo "share/karuneo/bmp/$name.bmp"
    done
    for name in title menu field boss ivent gameover clear ending; do
      echo "share/karuneo/midi/$name.mid"
    done
    for name in bomb hit hitj ok; do echo "share/karuneo/wave/$name.wav"; done
    echo share/man/man6/karuneo.6.gz
    echo share/metainfo/io.github.karuneo.karuneo.metainfo.xml
  } | LC_ALL=C sort
}

# check_list WHAT LISTFILE: the listed files are exactly the expected ones.
check_list() {
  if ! diff <(expected_files) <(LC_ALL=C sort "$2") >"$WORK/list.diff"; then
    bad "$1 differs from the expected files (< missing, > unexpected):"; cat "$WORK/list.diff"
  fi
}

# check_tree PREFIX: an installed tree, checked file by file with the desktop's own tools. PREFIX
# ends in /usr, so that its parent is a root that appstreamcli can check as a whole.
check_tree() {
  local p=$1
  (cd "$p" && find . -type f -printf '%P\n') >"$WORK/tree.list"
  check_list "the tree in $p" "$WORK/tree.list"

  local game=$p/games/karuneo version help
  version=$("$game" --version) || bad "$game --version exit code $?"
  version=${version#karuneo }
  [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || bad "--version gave '$version'"
  help=$("$game" --help) || bad "$game --help exit code $?"
  # Without a display it gets as far as the window and says why: it found its libraries, and
  # the installed example of the settings file has nothing wrong.
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$game" \
    --config "$p/share/doc/karuneo/karuneo.conf" >"$WORK/start.out" 2>"$WORK/start.err"
  local code=$?
  if [ $code != 1 ] || [ "$(wc -l <"$WORK/start.err")" != 1 ] ||
    ! grep -q '^karuneo: cannot open the window: ' "$WORK/start.err"; then
    bad "a start without a display: exit $code, stderr:"; cat "$WORK/start.err"
  fi

  local desktop=$p/share/applications/io.github.karuneo.karuneo.desktop
  # It prints hints and warnings with exit code 0: a clean entry prints nothing.
  if ! desktop-file-validate "$desktop" >"$WORK/desktop.out" 2>&1 || [ -s "$WORK/desktop.out" ]; then
    bad "desktop-file-validate:"; cat "$WORK/desktop.out"
  fi
  # The entry starts the installed program and shows the installed icon.
  grep -qx 'Exec=karuneo' "$desktop" || bad "the desktop entry does not run karuneo"
  grep -qx 'Icon=karuneo' "$desktop" || bad "the desktop entry does not show the karuneo icon"

  local metainfo=$p/share/metainfo/io.github.karuneo.karuneo.metainfo.xml
  # The whole tree: the metainfo file, its name against its id, the desktop entry it launches.
  # A clean tree passes with no issue at any level (info and pedantic ones included).
  appstreamcli validate-tree --no-net --pedantic "${p%/usr}" >"$WORK/appstream.out" 2>&1
  local code=$?
  if [ $code != 0 ] || grep -qE '^[EWIP]: ' "$WORK/appstream.out"; then
    bad "appstreamcli validate-tree (exit $code):"; cat "$WORK/appstream.out"
  fi
  grep -q '<launchable type="desktop-id">io.github.karuneo.karuneo.desktop</launchable>' \
    "$metainfo" || bad "the AppStream data does not launch its desktop entry"
  local release
  release=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
  [ "$release" = "$version" ] || bad "newest AppStream release '$release', program $version"

  local man=$WORK/karuneo.6
  gzip -dc "$p/share/man/man6/karuneo.6.gz" >"$man" || bad "the manual page is no gzip file"
  if ! groff -man -Tutf8 -ww -z "$man" >"$WORK/groff.out" 2>&1 || [ -s "$WORK/groff.out" ]; then
    bad "groff warns on the manual page:"; cat "$WORK/groff.out"
  fi
  grep -q "^\.TH KARUNEO 6 .*\"karuneo $version\"" "$man" || bad "the manual page is not of $version"
  # Every option of --help has its paragraph in the manual page.
  local option
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "${option//-/\\-}" "$man" || bad "the manual page lacks $option"
  done
}
