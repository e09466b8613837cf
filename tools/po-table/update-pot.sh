#!/bin/sh
# Makes po/karuneo.pot from the program's sources: every text marked Tr("...") or TrMark("..."), with the
# TRANSLATORS: comment above it. Run from the top of the tree after changing such a text, then
# bring each po/LANG.po up to date with msgmerge (README, "Languages"). The texts check of `make test`
# fails while the template is not what this script makes.
# usage: tools/po-table/update-pot.sh [OUTPUT]   (default po/karuneo.pot)
set -eu
out=${1:-po/karuneo.pot}
# The keys are Japanese on purpose (they are the game's own texts): xgettext's warning about
# non-ASCII keys is left out, anything else it says is shown.
LC_ALL=C.UTF-8 xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrMark \
  --add-comments=TRANSLATORS: --sort-by-file --add-location=file --package-name=karuneo --no-wrap \
  --msgid-bugs-address=https://github.com/karuneo/karuneo/issues \
  -o "$out.tmp" $(find app game gfx platform programs -name '*.cpp' | LC_ALL=C sort) 2>"$out.err" || {
  cat "$out.err" >&2; rm -f "$out.err" "$out.tmp"; exit 1; }
grep -v -e 'contains non-ASCII characters' -e 'will cause problems to translators' \
  -e 'different from yours. Consider' -e '^ \{20,\}[^ ]' "$out.err" >&2 || true
rm -f "$out.err"
# The template's date would make every run a change.
sed -e '/^"POT-Creation-Date:/d' -e '1s/.*/# The texts a Karuneo player sees, keyed by the game'"'"'s own Japanese./' \
  -e '2s/.*/# Copyright (C) the Karuneo authors/' -e '4d' -e 's/^"Content-Type: text\/plain; charset=CHARSET/"Content-Type: text\/plain; charset=UTF-8/' \
  "$out.tmp" >"$out"
rm -f "$out.tmp"
