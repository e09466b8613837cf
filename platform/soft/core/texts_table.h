// The translations of the player's texts, made from po/ at build time by tools/po-table. Read by
// texts.cpp and by the check that every text has its translation and fits.
#pragma once

#include <cstddef>

namespace soft::texts {

struct Translation {
  const char* language;  // "en"
  const char* japanese;  // the key: the game's Japanese text, UTF-8
  const char* text;      // code page 932 bytes; null when the language has none yet
  const char* utf8;      // the same text in UTF-8, for messages; null with `text`
};

// Every language but Japanese, in the order of po/LINGUAS.
extern const char* const kLanguages[];
extern const std::size_t kLanguageCount;
// Every Japanese text of po/karuneo.pot, UTF-8.
extern const char* const kJapaneseTexts[];
extern const std::size_t kJapaneseTextCount;
// One row for each language and Japanese text.
extern const Translation kTranslations[];
extern const std::size_t kTranslationCount;

}  // namespace soft::texts
