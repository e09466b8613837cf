#!/usr/bin/env bash
# Set-up for the Windows build on Debian 12: the cross compiler, Wine and the packagers from
# Debian, then SDL2, FreeType and libpng cross-built (static) from Debian's source packages into a
# cache outside the clone, one folder per library and version, built once per machine.
# Prints the cache's prefixes, one a line, for CMAKE_PREFIX_PATH.
set -euo pipefail

DEBS=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
      mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 nsis zip unzip imagemagick
      xvfb xdotool x11-utils cmake ninja-build dpkg-dev fonts-unifont)
SOURCES=(libsdl2 freetype libpng1.6)

here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../../cmake/windows-x64.cmake"
cache="${KARUNEO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/karuneo}/windows"
jobs="${JOBS:-4}"
log() { echo "cross-deps: $*" >&2; }

if [ "$(id -u)" = 0 ]; then SUDO=(); else SUDO=(sudo); fi
apt_get() { DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

missing=()
for p in "${DEBS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  apt_get update -qq >&2
  apt_get install -y -qq "${missing[@]}" >&2
fi

# apt-get source needs deb-src lines: the same mirrors and suites as the deb lines configured.
srclist=/etc/apt/sources.list.d/karuneo-deb-src.sources
have_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; }
if ! have_src; then
  if [ ! -e "$srclist" ]; then
    log "adding deb-src lines in $srclist"
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$srclist" ] || continue
      # deb822 stanzas: keep those whose Types has deb, written as deb-src.
      awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      # One-line entries, their [options] dropped.
      grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /; s/\[[^]]*\]//' \
        | awk '{ print "Types: deb-src"; printf "URIs: %s\nSuites: %s\nComponents:", $2, $3;
                 for (i = 4; i <= NF; i++) printf " %s", $i; print "\n" }' >>"$tmp" || true
    done
    "${SUDO[@]}" install -m 644 "$tmp" "$srclist"
    rm -f "$tmp"
  fi
  apt_get update -qq >&2
fi

# The versions the configured mirrors list, newest first (a mirror may list one it cannot serve).
versions_of() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -u | sort_versions
}
sort_versions() {
  local all=() v i j t
  while read -r v; do all+=("$v"); done
  for ((i = 0; i < ${#all[@]}; i++)); do
    for ((j = i + 1; j < ${#all[@]}; j++)); do
      if dpkg --compare-versions "${all[j]}" gt "${all[i]}"; then
        t="${all[i]}"; all[i]="${all[j]}"; all[j]="$t"
      fi
    done
  done
  [ ${#all[@]} -eq 0 ] || printf '%s\n' "${all[@]}"
}

# Configures, builds and installs one CMake source tree into its prefix.
cmake_build() {  # src prefix args...
  local src="$1" prefix="$2"; shift 2
  cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
  cmake --build "$src/_build" -j "$jobs" >&2
  cmake --install "$src/_build" >&2
}

# How each library is configured; a cached build made another way is made again.
recipe() {
  case "$1" in
    libsdl2) echo "-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF" ;;
    libpng1.6) echo "-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF" \
                    "-DSKIP_INSTALL_PROGRAMS=ON" ;;
    # FreeType's gzip reader uses the MinGW zlib that libpng links too, not a copy of its own.
    freetype) echo "-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON" \
                   "-DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON" ;;
  esac
}
built() { [ -e "$1/.built" ] && [ "$(cat "$1/.built")" = "$(recipe "$2")" ]; }

build_one() {  # source-package
  local name="$1" version="" prefix work v
  work="$(mktemp -d "$cache/.work-$name.XXXXXX")"
  chmod 755 "$work"  # apt downloads as its own user
  for v in $(versions_of "$name"); do
    prefix="$cache/$name-$v"
    if built "$prefix" "$name"; then version="$v"; break; fi
    # Debian's own patches are applied: the same library as Debian ships.
    if (cd "$work" && apt-get source -qq --download-only "$name=$v" >&2 \
          && dpkg-source -x ./*.dsc src >&2); then
      version="$v"; break
    fi
    log "$name $v cannot be fetched; trying an older version"
    rm -rf "${work:?}"/*
  done
  [ -n "$version" ] || { rm -rf "$work"; log "no source of $name can be fetched"; exit 1; }
  echo "$prefix"
  if built "$prefix" "$name"; then rm -rf "$work"; return 0; fi
  log "building $name $version into $prefix"
  rm -rf "$prefix"
  # shellcheck disable=SC2046
  cmake_build "$work/src" "$prefix" $(recipe "$name")
  # The licences travel with the programs that link them.
  mkdir -p "$prefix/licences"
  cp "$work/src/debian/copyright" "$prefix/licences/$name.copyright"
  rm -rf "$work"
  recipe "$name" >"$prefix/.built"
}

mkdir -p "$cache"
for name in "${SOURCES[@]}"; do build_one "$name"; done
