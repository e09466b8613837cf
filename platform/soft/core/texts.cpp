// The player's texts by their Japanese key, from the table made out of po/, and the choice of
// the language.
#include "platform/texts.h"

#include <cctype>
#include <cstring>

#include "platform/soft/core/texts_table.h"
#include "platform/text.h"

namespace {

// Built on first use, so it is ready even if another file's static initialisation asks for it;
// every look-up here reads this one string.
std::string& Chosen() {
  static std::string language = platform::kJapanese;
  return language;
}

// A row whose text is still null is passed over, so an unfinished translation gives nullptr and
// the callers fall back to the Japanese.
const soft::texts::Translation* Find(const char* japanese_utf8) {
  const std::string& language = Chosen();
  for (std::size_t i = 0; i < soft::texts::kTranslationCount; ++i) {
    const soft::texts::Translation& row = soft::texts::kTranslations[i];
    if (row.text != nullptr && language == row.language &&
        std::strcmp(row.japanese, japanese_utf8) == 0)
      return &row;
  }
  return nullptr;
}

// "ja_JP.UTF-8", "ja-JP", "JA" all give "ja"; "C" and "POSIX" name no language.
std::string PrimaryLanguage(const std::string& name) {
  std::string code;
  for (const char c : name) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "c" || code == "posix") return "";
  return code;
}

}  // namespace

// Both paths give code page 932 bytes: the table's own, or the Japanese key converted and kept by
// Cp932.
const char* Tr(const char* japanese_utf8) {
  if (Chosen() != platform::kJapanese) {
    if (const soft::texts::Translation* row = Find(japanese_utf8)) return row->text;
  }
  return Cp932(japanese_utf8);
}

// The table's keys are UTF-8, so each known Japanese text is converted and compared byte for byte;
// Cp932 keeps its results, so later calls convert nothing again. Without a match the caller's own
// pointer comes back.
const char* TrCp932(const char* japanese_cp932) {
  if (japanese_cp932 == nullptr || Chosen() == platform::kJapanese) return japanese_cp932;
  for (std::size_t i = 0; i < soft::texts::kJapaneseTextCount; ++i) {
    const char* japanese = soft::texts::kJapaneseTexts[i];
    if (std::strcmp(Cp932(japanese), japanese_cp932) != 0) continue;
    if (const soft::texts::Translation* row = Find(japanese)) return row->text;
  }
  return japanese_cp932;
}

namespace platform {

std::vector<std::string> TextLanguages() {
  std::vector<std::string> languages = {kJapanese};
  for (std::size_t i = 0; i < soft::texts::kLanguageCount; ++i)
    languages.emplace_back(soft::texts::kLanguages[i]);
  return languages;
}

bool HasTextLanguage(const std::string& code) {
  for (const std::string& known : TextLanguages())
    if (known == code) return true;
  return false;
}

bool SetTextLanguage(const std::string& code) {
  // An unknown code leaves the earlier choice in force.
  if (!HasTextLanguage(code)) return false;
  Chosen() = code;
  return true;
}

// Refers to the live setting, so a later SetTextLanguage shows through it.
const std::string& TextLanguage() { return Chosen(); }

std::string LanguageForSystem(const std::vector<std::string>& system_languages) {
  const std::vector<std::string> known = TextLanguages();
  // The system's order decides, not the table's: {"ja_JP.UTF-8", "en_US"} gives "ja".
  for (const std::string& name : system_languages) {
    const std::string code = PrimaryLanguage(name);
    for (const std::string& language : known)
      if (code == language) return language;
  }
  return kEnglish;
}

}  // namespace platform
