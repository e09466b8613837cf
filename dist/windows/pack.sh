#!/usr/bin/env bash
# Packs the Windows build: stages the programs, data\, the font and the licences of what is
# shipped, then zips the folder and makes the installer with NSIS.
#   dist/windows/pack.sh BUILD_WINDOWS NATIVE_BUILD VERSION PREFIX...
# (NATIVE_BUILD holds the generated pictures, sounds, music and icons; PREFIX... are the
# cross-built libraries' folders, whose licences go along.)
set -euo pipefail

out="$(cd "$1" && pwd)"; native="$(cd "$2" && pwd)"; version="$3"; shift 3
here="$(cd "$(dirname "$0")" && pwd)"
name="karuneo-$version"
stage="$out/stage/$name"
font=/usr/share/fonts/opentype/unifont/unifont_jp.otf

rm -rf "$out/stage"
mkdir -p "$stage/data" "$stage/licences"
cp "$out/run/karuneo.exe" "$out/run/karuneo-headless.exe" "$stage/"
cp -r "$native/run/bmp" "$native/run/wave" "$native/run/midi" "$stage/data/"
cp "$font" "$stage/"
cp "$out/karuneo.ico" "$stage/"
cp "$(dirname "$here")/../LICENSE" "$stage/licences/karuneo.LICENSE"
cp /usr/share/doc/fonts-unifont/copyright "$stage/licences/unifont.copyright"
# The MinGW runtime linked into the programs (libstdc++, libgcc, winpthreads, the C runtime).
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.copyright"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.copyright"
cp /usr/share/doc/libz-mingw-w64/copyright "$stage/licences/zlib.copyright"
for prefix in "$@"; do cp "$prefix"/licences/*.copyright "$stage/licences/"; done
# Windows readers expect CRLF in text files.
for f in "$stage"/licences/*; do sed -i 's/\r*$/\r/' "$f"; done

(cd "$out/stage" && rm -f "$out/$name-windows-x64.zip" && zip -qr -X "$out/$name-windows-x64.zip" "$name")

# The uninstaller removes exactly the files installed, deepest first.
list="$out/stage/uninstall-list.nsh"
(cd "$stage" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | sed 's|^|  Delete "$INSTDIR\\|; s|$|"|'
 cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g' | sort -r | sed 's|^|  RMDir "$INSTDIR\\|; s|$|"|') >"$list"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILELIST="$list" \
  -DOUTFILE="$out/$name-setup.exe" "$here/karuneo.nsi"
ls -l "$out/$name-windows-x64.zip" "$out/$name-setup.exe"
