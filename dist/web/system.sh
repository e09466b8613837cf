#!/usr/bin/env bash
# The web build's Debian packages and the deb-src lines its libraries' sources come from, added
# for the mirror this machine already uses. Installs only what is missing, as root or via sudo.
set -euo pipefail

debs=(emscripten chromium timgm6mb-soundfont fonts-unifont)
# The browser suite's other two engines: Firefox ESR over WebDriver BiDi, and WebKitGTK's
# MiniBrowser through its WebDriver, in a private X server.
browser_debs=(firefox-esr webkit2gtk-driver xvfb)
debs+=("${browser_debs[@]}")
command -v npm >/dev/null 2>&1 || debs+=(npm)  # a node from elsewhere usually brings its own npm
if [ "$(id -u)" = 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_src=0
apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' || need_src=1
if [ "$need_src" = 1 ]; then
  list=/etc/apt/sources.list.d/karuneo-deb-src.sources
  stanzas=""
  # deb822 files: every "Types: deb" stanza again as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list" ] || continue
    stanzas+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[ \t]*deb([ \t\n]|$)/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
  done
  if [ -z "$stanzas" ] && [ -e /etc/apt/sources.list ]; then
    # One-line sources: each Debian "deb" line again as "deb-src".
    lines=$(grep -E '^deb\s' /etc/apt/sources.list | grep -i debian | sed -E 's/^deb(\s)/deb-src\1/' || true)
    [ -n "$lines" ] && list=/etc/apt/sources.list.d/karuneo-deb-src.list && stanzas="$lines"
  fi
  if [ -z "$stanzas" ]; then
    echo "no Debian mirror found in the apt sources to add deb-src lines for" >&2
    exit 1
  fi
  echo "Adding deb-src lines: $list"
  printf '%s\n' "$stanzas" | "${sudo[@]}" tee "$list" >/dev/null
fi

if [ "${#missing[@]}" -gt 0 ] || [ "$need_src" = 1 ]; then
  "${sudo[@]}" apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi
