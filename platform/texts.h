// The texts a player sees, in the player's language. Each is looked up by its Japanese text, the
// game's own, which is also the key of the translations in po/; Japanese gives the game's bytes
// as Cp932 does. Called by game/ and gfx/ for what they draw and the boxes they show, and by the
// hosts for their own boxes; app/ chooses the language before the game starts.
#pragma once

#include <string>
#include <vector>

// The player's text for a Japanese literal, as code page 932 bytes kept for the program's life:
// the Japanese itself unless another language is chosen and has it.
const char* Tr(const char* japanese_utf8);
// Marks a Japanese literal whose code page 932 bytes are looked up later with TrCp932.
constexpr const char* TrMark(const char* japanese_utf8) { return japanese_utf8; }
// The same lookup for a text that arrives as code page 932 bytes (a label passed along); the
// bytes as they are when the language has no other text for them.
const char* TrCp932(const char* japanese_cp932);

namespace platform {

inline constexpr char kJapanese[] = "ja";
inline constexpr char kEnglish[] = "en";

// The languages the texts come in, Japanese first, by their codes ("ja", "en").
std::vector<std::string> TextLanguages();
bool HasTextLanguage(const std::string& code);
// Chooses the texts' language; false, and nothing changed, for one the program does not have.
bool SetTextLanguage(const std::string& code);
const std::string& TextLanguage();

// The language `auto` stands for: the first of the system's languages, best first, that the
// program has (locale names such as "ja_JP.UTF-8" or tags such as "ja-JP"), else English.
std::string LanguageForSystem(const std::vector<std::string>& system_languages);

}  // namespace platform
