# cmake --install into a fresh prefix: exactly the program, its files, the menu entry, the icons,
# the AppStream data and the manual page (no test program, no headless runner), each one valid
# for the desktop's own tools, and the installed program starts.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
# shellcheck source=dist_lib.sh
. "$(dirname "$0")/dist_lib.sh"

prefix="$work/some where/root/usr"  # a space, as in any user's folder
if ! cmake --install "$KARUNEO_BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1; then
  bad "cmake --install:"; cat "$work/install.log"; exit 1
fi
check_tree "$prefix"
[ $fail = 0 ] && echo "PASS: the installed tree in $prefix"
exit $fail
