#!/usr/bin/env bash
# Builds the web build's libraries (SDL2, zlib, libpng, FreeType) from Debian's source packages
# with emscripten, once per machine, into a cache keyed by each package's version.
# Prints the cache folder. Needs the Debian packages of `make web-deps` and deb-src lines.
set -euo pipefail

cache="${KARUNEO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/karuneo}/web"
mkdir -p "$cache"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export JOBS="${JOBS:-4}"

# The versions of a source package the mirrors offer, newest first (dpkg's order).
src_versions() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u | {
      mapfile -t vs
      for ((i = 0; i < ${#vs[@]}; i++)); do
        for ((j = i + 1; j < ${#vs[@]}; j++)); do
          if dpkg --compare-versions "${vs[j]}" gt "${vs[i]}"; then t=${vs[i]}; vs[i]=${vs[j]}; vs[j]=$t; fi
        done
      done
      printf '%s\n' "${vs[@]}"
    }
}

# build_one <source package> <short name> <function>: the newest version already built, or else
# the newest whose source the mirror really serves, built into <name>-<version>/.
build_one() {
  local pkg=$1 name=$2 fn=$3 ver versions
  versions=$(src_versions "$pkg")
  [ -n "$versions" ] || { echo "no source package $pkg: is there a deb-src line for the mirror? (make web-deps adds one)" >&2; exit 1; }
  for ver in $versions; do
    if [ -f "$cache/$name-${ver#*:}/.built" ]; then
      echo "$name=$cache/$name-${ver#*:}" >>"$cache/prefixes.new"
      return
    fi
  done
  local work="$cache/src/$name"
  for ver in $versions; do
    rm -rf "$work" && mkdir -p "$work"
    # A mirror may list a version (a security update, say) whose files it does not serve.
    (cd "$work" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1) || continue
    ver=${ver#*:}
    local prefix="$cache/$name-$ver" dir
    dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
    echo "web deps: building $name $ver into $prefix" >&2
    rm -rf "$prefix" && mkdir -p "$prefix"
    # In a shell of its own, so that the first failing command stops it (and is reported).
    if ! bash -euo pipefail -c "$(declare -f build_cmake "$fn"); $fn \"\$@\"" _ "$dir" "$prefix" \
        >"$work.log" 2>&1; then
      echo "building $name failed; see $work.log" >&2
      tail -n 20 "$work.log" >&2
      exit 1
    fi
    touch "$prefix/.built"
    rm -rf "$work"
    echo "$name=$prefix" >>"$cache/prefixes.new"
    return
  done
  echo "apt-get source $pkg failed for every version ($(echo $versions))" >&2
  exit 1
}

build_zlib() { # its CMake trips over Debian's trimmed tarball; the library is a handful of C files
  local src=$1 prefix=$2
  mkdir -p "$prefix/lib" "$prefix/include" "$prefix/obj"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$c.c" -o "$prefix/obj/$c.o"
  done
  emar rcs "$prefix/lib/libz.a" "$prefix"/obj/*.o
  rm -rf "$prefix/obj"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_cmake() { # build_cmake <src> <prefix> <cmake options...>
  local src=$1 prefix=$2; shift 2
  emcmake cmake -S "$src" -B "$src/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build "$src/_web" -j "$JOBS"
  cmake --install "$src/_web"
}

build_sdl2() {
  build_cmake "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}

build_png() {
  build_cmake "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_C_FLAGS="-I$ZLIB_PREFIX/include" -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a" -DM_LIBRARY=
}

build_freetype() {
  build_cmake "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_INCLUDE_DIR="$ZLIB_PREFIX/include" -DZLIB_LIBRARY="$ZLIB_PREFIX/lib/libz.a"
}

rm -f "$cache/prefixes.new"
build_one zlib zlib build_zlib
export ZLIB_PREFIX; ZLIB_PREFIX=$(sed -n 's/^zlib=//p' "$cache/prefixes.new")
build_one libsdl2 sdl2 build_sdl2
build_one libpng1.6 libpng build_png
build_one freetype freetype build_freetype

# One NAME=prefix line per library, for cmake/Web.cmake.
mv "$cache/prefixes.new" "$cache/prefixes.txt"
echo "$cache"
