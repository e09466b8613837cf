# cmake --install into a fresh prefix: exactly the program, its files, the menu entry, the icons,
# the AppStream data and the manual page (no test program, no headless runner), each one valid
# for the desktop's own tools, and the installed program starts.
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
# shellcheck source=dist_lib.sh
. "$(dirname "$0")/dist_lib.sh"
test_start

prefix="$WORK/some where/root/usr"  # a space, as in any user's folder
if ! cmake --install "$KARUNEO_BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1; then
  bad "cmake --install:"; cat "$WORK/install.log"; exit 1
fi
check_tree "$prefix"
test_end "the installed tree in $prefix"
