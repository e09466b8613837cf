#!/usr/bin/env bash
# The set-up of the two cross builds on Debian 12, `dist/deps.sh web` (emscripten) and
# `dist/deps.sh windows` (MinGW-w64): the host's Debian packages, deb-src lines for the Debian
# mirrors this machine already uses, then the host's libraries built from Debian's source
# packages (Debian's patches applied), once per machine, into
# $KARUNEO_CACHE/<host>/<name>-<version>-<key>/, where the key is made from everything the build
# depends on (the compiler's version and every option), so a changed recipe builds afresh beside
# the old one. Installs only what is missing, as root or through sudo.
# Prints the libraries' prefixes, one a line, and writes them as NAME=prefix lines into
# $KARUNEO_CACHE/<host>/prefixes.txt.
set -euo pipefail

host=${1:-}
here="$(cd "$(dirname "$0")" && pwd)"
jobs="${JOBS:-4}"
log() { echo "deps ($host): $*" >&2; }

# What each host needs from Debian. The web's browsers and the Windows packagers are here too,
# so a fresh machine gets everything its suite runs.
WEB_DEBS=(emscripten timgm6mb-soundfont fonts-unifont dpkg-dev)
# The browser suite's three engines: Chromium, Firefox ESR (over WebDriver BiDi) and WebKitGTK's
# MiniBrowser (through its WebDriver, in a private X server).
WEB_BROWSERS=(chromium firefox-esr webkit2gtk-driver xvfb)
WINDOWS_DEBS=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 nsis zip unzip imagemagick
              xvfb xdotool x11-utils cmake ninja-build dpkg-dev fonts-unifont)

case "$host" in
  web)
    debs=("${WEB_DEBS[@]}" "${WEB_BROWSERS[@]}")
    command -v npm >/dev/null 2>&1 || debs+=(npm)  # a node from elsewhere usually brings its own
    # name, source package: zlib first, the others' recipes name its prefix.
    # The page draws its texts from a glyph table made at build time: no FreeType.
    libraries=(zlib:zlib sdl2:libsdl2 libpng:libpng1.6)
    ;;
  windows)
    debs=("${WINDOWS_DEBS[@]}")
    libraries=(sdl2:libsdl2 freetype:freetype libpng:libpng1.6)
    ;;
  *)
    echo "usage: dist/deps.sh web|windows" >&2
    exit 2
    ;;
esac
cache="${KARUNEO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/karuneo}/$host"

if [ "$(id -u)" = 0 ]; then SUDO=(); else SUDO=(sudo); fi
# Another apt-get at work (a second set-up, the system's own updates) is waited for.
apt_get() { DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt_get update -qq >&2
  apt_get install -y -qq "${missing[@]}" >&2
fi

# apt-get source needs deb-src lines: every Debian entry of the apt sources again as deb-src, in
# one deb822 file (one-line entries are rewritten as stanzas, their [options] dropped).
srclist=/etc/apt/sources.list.d/karuneo-deb-src.sources
have_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; }
source_stanzas() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$srclist" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep -i debian | sed -E 's/\[[^]]*\]//' |
      awk '{ print "Types: deb-src"; printf "URIs: %s\nSuites: %s\nComponents:", $2, $3;
             for (i = 4; i <= NF; i++) printf " %s", $i; print "\n" }' || true
  done
}
if ! have_src; then
  stanzas=$(source_stanzas)
  if [ -z "$stanzas" ]; then
    log "no Debian mirror found in the apt sources to add deb-src lines for"
    exit 1
  fi
  log "adding deb-src lines in $srclist"
  printf '%s\n' "$stanzas" | "${SUDO[@]}" tee "$srclist" >/dev/null
  apt_get update -qq >&2
fi

# The versions of a source package the mirrors list, newest first in dpkg's order.
versions_of() {
  local all=() v i j t
  while read -r v; do all+=("$v"); done < <(apt-cache showsrc "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -u)
  for ((i = 0; i < ${#all[@]}; i++)); do
    for ((j = i + 1; j < ${#all[@]}; j++)); do
      if dpkg --compare-versions "${all[j]}" gt "${all[i]}"; then
        t="${all[i]}"; all[i]="${all[j]}"; all[j]="$t"
      fi
    done
  done
  [ ${#all[@]} -eq 0 ] || printf '%s\n' "${all[@]}"
}

# How each library is built: the build's kind, then its options, one a line. They go into the
# cache key, so whatever a prefix was built with, the key says.
case "$host" in
  web)
    compiler=$(emcc --version | head -n 1)
    recipe() {
      local zlib=${prefixes[zlib]:-}
      case "$1" in
        # zlib's CMake trips over Debian's trimmed tarball; the library is a handful of C files.
        zlib) printf '%s\n' cc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H ;;
        sdl2) printf '%s\n' cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
                -DSDL2_DISABLE_SDL2MAIN=ON ;;
        libpng) printf '%s\n' cmake -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
                  -DPNG_EXECUTABLES=OFF "-DCMAKE_C_FLAGS=-I$zlib/include" \
                  "-DZLIB_INCLUDE_DIR=$zlib/include" "-DZLIB_LIBRARY=$zlib/lib/libz.a" -DM_LIBRARY= ;;
      esac
    }
    ;;
  windows)
    toolchain="$here/../cmake/windows-x64.cmake"
    # The toolchain file's flags are options of every library too.
    compiler="$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
$(grep -v '^#' "$toolchain")"
    recipe() {
      case "$1" in
        sdl2) printf '%s\n' cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF ;;
        libpng) printf '%s\n' cmake -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
                  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON ;;
        # FreeType's gzip reader uses the MinGW zlib that libpng links too, not a copy of its own.
        freetype) printf '%s\n' cmake -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON \
                    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
                    -DFT_REQUIRE_ZLIB=ON ;;
      esac
    }
    ;;
esac

# build <src> <prefix> <library>: its recipe carried out, installed into the prefix.
build() {
  local src=$1 prefix=$2 kind args=()
  mapfile -t args < <(recipe "$3")
  kind=${args[0]}
  args=("${args[@]:1}")
  case "$kind:$host" in
    cc:web)
      mkdir -p "$prefix/lib" "$prefix/include" "$src/_obj"
      local c
      for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
               inftrees trees uncompr zutil; do
        emcc "${args[@]}" -c "$src/$c.c" -o "$src/_obj/$c.o"
      done
      emar rcs "$prefix/lib/libz.a" "$src"/_obj/*.o
      cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
      ;;
    cmake:web)
      emcmake cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${args[@]}"
      cmake --build "$src/_build" -j "$jobs"
      cmake --install "$src/_build"
      ;;
    cmake:windows)
      cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${args[@]}"
      cmake --build "$src/_build" -j "$jobs"
      cmake --install "$src/_build"
      ;;
  esac
}

declare -A prefixes=()

# build_one <name> <source package>: the newest version already built with today's recipe, or
# else the newest whose source the mirror really serves (it may list a security update whose
# files it does not serve), built now.
build_one() {
  local name=$1 package=$2 v key prefix work="" version=""
  for v in $(versions_of "$package"); do
    key=$(printf '%s\n%s\n%s\n' "$compiler" "$package=$v" "$(recipe "$name")" | sha256sum | cut -c1-16)
    prefix="$cache/$name-${v#*:}-$key"
    if [ -e "$prefix/.built" ]; then version=$v; break; fi
    [ -n "$work" ] || { work="$(mktemp -d "$cache/.work-$name.XXXXXX")"; chmod 755 "$work"; }
    # apt downloads as its own user, into a folder it may write.
    if (cd "$work" && apt-get source -qq --download-only "$package=$v" >&2 &&
          dpkg-source -x ./*.dsc src >&2); then
      version=$v
      break
    fi
    log "$package $v cannot be fetched; trying an older version"
    rm -rf "${work:?}"/*
  done
  if [ -z "$version" ]; then
    [ -z "$work" ] || rm -rf "$work"
    log "no source of $package can be fetched: is there a deb-src line for the mirror?"
    exit 1
  fi
  prefixes[$name]=$prefix
  if [ ! -e "$prefix/.built" ]; then
    log "building $name $version into $prefix"
    rm -rf "$prefix" && mkdir -p "$prefix"
    # In a process of its own, so that the first failing command stops it (and is reported).
    (build "$work/src" "$prefix" "$name") >"$work.log" 2>&1 &
    if ! wait $!; then
      tail -n 20 "$work.log" >&2
      log "building $name failed; see $work.log"
      exit 1
    fi
    # The licences travel with the programs that link them.
    mkdir -p "$prefix/licences"
    cp "$work/src/debian/copyright" "$prefix/licences/$package.copyright"
    # What it was built with, for whoever looks.
    printf '%s\n%s\n%s\n' "$compiler" "$package=$version" "$(recipe "$name")" >"$prefix/.built"
    rm -f "$work.log"
  fi
  [ -z "$work" ] || rm -rf "$work"
}

mkdir -p "$cache"
for library in "${libraries[@]}"; do build_one "${library%%:*}" "${library#*:}"; done

: >"$cache/prefixes.new"
for library in "${libraries[@]}"; do
  name=${library%%:*}
  echo "$name=${prefixes[$name]}" >>"$cache/prefixes.new"
  echo "${prefixes[$name]}"
done
mv "$cache/prefixes.new" "$cache/prefixes.txt"
