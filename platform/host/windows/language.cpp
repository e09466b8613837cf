// The system's language on Windows: the user's UI language, by its locale name ("ja-JP").
#include "platform/host/language.h"

#include <windows.h>

namespace host {

std::vector<std::string> SystemLanguages() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID ui = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(ui, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
  // Locale names are plain ASCII letters, digits and dashes.
  std::string narrow;
  for (const wchar_t* c = name; *c != L'\0'; ++c) narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
  return {narrow};
}

}  // namespace host
