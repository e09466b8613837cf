# The .deb that make package builds: its fields and dependencies, the files it installs (those of
# cmake --install, under /usr), lintian's verdict, and, unpacked into a scratch root, a program that starts from
# there with every library found and valid desktop files.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=dist_lib.sh
. "$(dirname "$0")/dist_lib.sh"
test_start

if ! cpack --config "$KARUNEO_BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1; then
  bad "cpack:"; cat "$WORK/cpack.log"; exit 1
fi
debs=("$WORK"/out/*.deb)
if [ ${#debs[@]} != 1 ] || ! [ -f "${debs[0]}" ]; then
  bad "cpack made no single .deb:"; ls "$WORK/out"; exit 1
fi
deb=${debs[0]}

version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "karuneo_${version}_$arch.deb" ] || bad "package file name $(basename "$deb")"
while IFS='|' read -r field expected; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ "$value" = "$expected" ] || bad "field $field is '$value', not '$expected'"
done <<FIELDS
Package|karuneo
Section|games
Architecture|$arch
FIELDS
# The font and a SoundFont by name; the libraries as dpkg-shlibdeps found them.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in 'fonts-unifont' 'timgm6mb-soundfont | fluid-soundfont-gm' 'libc6 ' 'libsdl2-' \
  'libfluidsynth' 'libfreetype'; do
  [[ "$depends" == *"$dep"* ]] || bad "Depends lacks '$dep': $depends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' >"$WORK/deb.list"
check_list "the package's file list" "$WORK/deb.list"
if dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -qv '^\./usr/'; then
  bad "files outside /usr:"; dpkg-deb -c "$deb" | grep -v ' \./usr/'
fi

# Debian's own checks, pedantic ones included: any error or warning tag fails, and the others are
# shown. (Run as root, lintian says it should not be; that note is no tag.)
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --no-cfg "$deb" >"$WORK/lintian.out" 2>"$WORK/lintian.err"
  if grep -qE '^[EW]: ' "$WORK/lintian.out"; then
    bad "lintian has errors or warnings:"; cat "$WORK/lintian.out"
  elif grep -qE '^[A-Z]: ' "$WORK/lintian.out"; then
    echo "lintian's other tags:"; cat "$WORK/lintian.out"
  fi
  if grep -qv 'running with root privileges' "$WORK/lintian.err"; then
    bad "lintian failed:"; cat "$WORK/lintian.err"
  fi
else
  bad "lintian is not installed (make deps installs it)"
fi

dpkg-deb -x "$deb" "$WORK/root"
if ldd "$WORK/root/usr/games/karuneo" | grep -q 'not found'; then
  bad "libraries not found:"; ldd "$WORK/root/usr/games/karuneo" | grep 'not found'
fi
check_tree "$WORK/root/usr"
[ "$version" = "$("$WORK/root/usr/games/karuneo" --version | cut -d' ' -f2)" ] ||
  bad "package version $version, program $("$WORK/root/usr/games/karuneo" --version)"

# Started from another folder with a home of its own, in an X server: it finds its files beside
# itself (every picture registered, no box), keeps its saves in the home, and Esc ends it with 0.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  # shellcheck source=../sdl/xvfb_lib.sh
  . "$(dirname "$0")/../sdl/xvfb_lib.sh"  # its test_cleanup stops Xvfb at exit
  mkdir -p "$WORK/home" "$WORK/elsewhere"
  if xvfb_start 800x600x24; then
    (cd "$WORK/elsewhere" && exec env -u XDG_DATA_HOME HOME="$WORK/home" SDL_AUDIODRIVER=dummy \
      "$WORK/root/usr/games/karuneo" --log "$WORK/game.log" >"$WORK/game.out" 2>"$WORK/game.err") &
    game=$!
    if wait_for_line "$WORK/game.log" 120 'tblSurface\[9\]' &&
      xdotool search --sync --onlyvisible --name . >/dev/null 2>&1; then
      # The first frames run before the key is read; Esc is taken whenever it comes.
      for _ in $(seq 20); do
        xdotool key Escape 2>/dev/null
        if wait_for_exit "$game" 3; then break; fi
      done
      kill -0 "$game" 2>/dev/null && { kill "$game"; bad "the unpacked game did not end on Esc"; }
      [ "${EXIT_CODE:-1}" = 0 ] || bad "the unpacked game ended with ${EXIT_CODE:-?}"
      grep -q '^\[message box\]' "$WORK/game.log" && bad "the unpacked game showed a box:" &&
        grep '^\[message box\]' "$WORK/game.log"
      [ -z "$(ls -A "$WORK/elsewhere")" ] || bad "the unpacked game wrote into its working folder"
    else
      bad "the unpacked game did not load its pictures:"; cat "$WORK/game.log" "$WORK/game.err"
      kill "$game" 2>/dev/null
    fi
  else
    bad "Xvfb did not start"
  fi
else
  echo "Xvfb or xdotool missing: the unpacked game is not started"
fi

test_end "$(basename "$deb"): Depends: $depends"
