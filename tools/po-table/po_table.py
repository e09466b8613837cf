#!/usr/bin/env python3
# po-table: the player's texts from po/ into the program's table (a C++ source).
"""po-table: the player's texts from po/ into the program's table (a C++ source).

Reads po/karuneo.pot (the Japanese texts), po/LINGUAS (the languages) and each po/LANG.po, and
writes the table that platform/soft/core/texts.cpp looks the texts up in, each translation as
code page 932 bytes. A translation that the code page cannot hold, or whose printf conversions
are not the Japanese text's, stops the build: the game formats and draws these bytes as they
are. A missing or fuzzy translation is left out (the Japanese shows); the texts check in the
tests fails on it.

usage: po_table.py POT LINGUAS PO_DIR OUTPUT
"""
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
# printf conversions as the game's formats use them: flags, width, precision, length, kind.
CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp])")


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise SystemExit(f"{where}: expected a quoted string")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise SystemExit(f"{where}: unknown escape in {text}")
            out.append(ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file: (msgid, msgstr, fuzzy), header and obsolete entries left out."""
    entries, current, field, fuzzy = [], None, None, False

    def finish():
        if current is not None and current.get("msgid"):
            entries.append((current["msgid"], current.get("msgstr", ""), current["fuzzy"]))

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                continue
            if line.startswith("#~"):
                continue
            if line.startswith("#,"):
                fuzzy = fuzzy or "fuzzy" in line
                continue
            if line.startswith("#"):
                continue
            if line.startswith("msgctxt"):
                raise SystemExit(f"{where}: contexts are not used; the Japanese text is the key")
            if line.startswith("msgid_plural") or line.startswith("msgstr["):
                raise SystemExit(f"{where}: plural forms are not used")
            if line.startswith("msgid "):
                finish()
                current = {"msgid": unquote(line[6:], where), "fuzzy": fuzzy}
                field, fuzzy = "msgid", False
            elif line.startswith("msgstr "):
                if current is None:
                    raise SystemExit(f"{where}: msgstr without msgid")
                field = "msgstr"
                current["msgstr"] = unquote(line[7:], where)
            elif line.startswith('"'):
                if current is None or field is None:
                    raise SystemExit(f"{where}: a string continues nothing")
                current[field] = current.get(field, "") + unquote(line, where)
            else:
                raise SystemExit(f"{where}: cannot read '{line}'")
    finish()
    return entries


def c_string(data):
    """A C string literal of the bytes, every byte that is not plain ASCII as an octal escape."""
    out = ['"']
    for b in data:
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= b < 0x7F and c != "?":  # no '?' before another: no trigraphs
            out.append(c)
        else:
            out.append("\\%03o" % b)
    out.append('"')
    return "".join(out)


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    pot, linguas, po_dir, output = argv[1:]
    japanese = [msgid for msgid, _, _ in read_po(pot)]
    with open(linguas, encoding="utf-8") as f:
        languages = [w for line in f for w in line.split("#")[0].split()]
    rows = []
    for language in languages:
        path = f"{po_dir}/{language}.po"
        translated = {}
        for msgid, msgstr, fuzzy in read_po(path):
            if msgid not in japanese:
                continue  # a text the program no longer has
            if msgstr and not fuzzy:
                translated[msgid] = msgstr
        for msgid in japanese:
            text = translated.get(msgid)
            if text is None:
                rows.append((language, msgid, None))
                continue
            if CONVERSION.findall(text) != CONVERSION.findall(msgid):
                raise SystemExit(f"{path}: the translation of {msgid!r} must have the printf "
                                 f"conversions {CONVERSION.findall(msgid)}, in that order")
            try:
                rows.append((language, msgid, text.encode("cp932")))
            except UnicodeEncodeError as e:
                raise SystemExit(f"{path}: the translation of {msgid!r} has a character that "
                                 f"code page 932 cannot hold: {text[e.start:e.end]!r}")
            if b"\0" in rows[-1][2]:
                raise SystemExit(f"{path}: the translation of {msgid!r} holds a NUL")
    lines = [
        "// The player's texts in every language but Japanese, made from po/ by",
        "// tools/po-table/po_table.py at build time.",
        '#include "platform/soft/core/texts_table.h"',
        "",
        "namespace soft::texts {",
        "",
        "const char* const kLanguages[] = {" + ", ".join(c_string(l.encode()) for l in languages)
        + (", " if languages else "") + "nullptr};",
        f"const std::size_t kLanguageCount = {len(languages)};",
        "const char* const kJapaneseTexts[] = {",
    ]
    lines += [f"    {c_string(j.encode())}," for j in japanese]
    lines += [
        "    nullptr};",
        f"const std::size_t kJapaneseTextCount = {len(japanese)};",
        "const Translation kTranslations[] = {",
    ]
    for language, msgid, text in rows:
        if text is None:
            lines.append(f"    {{{c_string(language.encode())}, {c_string(msgid.encode())}, "
                         "nullptr, nullptr},")
        else:
            lines.append(f"    {{{c_string(language.encode())}, {c_string(msgid.encode())}, "
                         f"{c_string(text)}, {c_string(text.decode('cp932').encode())}}},")
    lines += [
        "    {nullptr, nullptr, nullptr, nullptr}};",
        f"const std::size_t kTranslationCount = {len(rows)};",
        "",
        "}  // namespace soft::texts",
        "",
    ]
    new = "\n".join(lines)
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == new:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(new)


if __name__ == "__main__":
    main(sys.argv)
