# The .deb that make package builds: its fields and dependencies, the files it installs (those of
# cmake --install, under /usr), and, unpacked into a scratch root, a program that starts from
# there with every library found and valid desktop files.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
# shellcheck source=dist_lib.sh
. "$(dirname "$0")/dist_lib.sh"

if ! cpack --config "$KARUNEO_BUILD_DIR/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  bad "cpack:"; cat "$work/cpack.log"; exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} != 1 ] || ! [ -f "${debs[0]}" ]; then
  bad "cpack made no single .deb:"; ls "$work/out"; exit 1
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

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' >"$work/deb.list"
check_list "the package's file list" "$work/deb.list"
if dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -qv '^\./usr/'; then
  bad "files outside /usr:"; dpkg-deb -c "$deb" | grep -v ' \./usr/'
fi

dpkg-deb -x "$deb" "$work/root"
if ldd "$work/root/usr/bin/karuneo" | grep -q 'not found'; then
  bad "libraries not found:"; ldd "$work/root/usr/bin/karuneo" | grep 'not found'
fi
check_tree "$work/root/usr"
[ "$version" = "$("$work/root/usr/bin/karuneo" --version | cut -d' ' -f2)" ] ||
  bad "package version $version, program $("$work/root/usr/bin/karuneo" --version)"
[ $fail = 0 ] && echo "PASS: $(basename "$deb"): Depends: $depends"
exit $fail
