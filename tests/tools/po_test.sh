#!/bin/bash
# The translations: po/karuneo.pot is what the sources make, each po/LANG.po is sound for
# gettext's own tools and has the template's texts, and the table's maker refuses a translation
# the game could not format or draw.
# usage: po_test.sh SOURCE_DIR
. "$(dirname "$0")/../lib.sh"
SRC=$1
test_start
cd "$SRC" || fail "no source tree at $SRC"

command -v xgettext >/dev/null || fail "xgettext is missing (Debian's gettext)"
sh tools/po-table/update-pot.sh "$WORK/karuneo.pot" || fail "update-pot.sh failed"
diff -u po/karuneo.pot "$WORK/karuneo.pot" >"$WORK/pot.diff" ||
  { cat "$WORK/pot.diff"; bad "po/karuneo.pot is not what the sources make: run tools/po-table/update-pot.sh"; }

for language in $(sed 's/#.*//' po/LINGUAS); do
  LC_ALL=C.UTF-8 msgfmt --check --check-format -o /dev/null "po/$language.po" ||
    bad "po/$language.po: msgfmt --check fails"
  LC_ALL=C.UTF-8 msgcmp po/"$language".po po/karuneo.pot ||
    bad "po/$language.po does not have every text of po/karuneo.pot (msgmerge it)"
done

# The table's maker: a good file goes through, a wrong conversion or character stops it.
pot="$WORK/t.pot"
printf 'msgid ""\nmsgstr ""\n\n#, c-format\nmsgid "ステージ%%d"\nmsgstr ""\n' >"$pot"
echo xx >"$WORK/LINGUAS"
make_table() {
  printf 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "ステージ%%d"\nmsgstr "%s"\n' "$1" >"$WORK/xx.po"
  python3 tools/po-table/po_table.py "$pot" "$WORK/LINGUAS" "$WORK" "$WORK/table.cpp" 2>"$WORK/err"
}
make_table 'Stage %d' || bad "a sound translation is refused: $(cat "$WORK/err")"
grep -q '"Stage %d"' "$WORK/table.cpp" || bad "the table lacks the translation"
for wrong in 'Stage %s' 'Stage %d of %d' 'Stage' 'Étape ✓%d'; do
  if make_table "$wrong"; then bad "the translation '$wrong' is taken"; fi
  grep -q "po: the translation of" "$WORK/err" || bad "'$wrong': the refusal does not say why"
done
test_end "the template and translations"
