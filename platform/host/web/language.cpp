// The system's language in the browser: navigator.languages, in the reader's own order.
#include "platform/host/language.h"

#include <emscripten.h>

namespace {

// The languages one a line into `out` (cut to `size`); returns the bytes the whole list needs.
// The body is JavaScript on one line after the preprocessor: no line comments, no line end
// written in a string, and clang-format kept out (it would part "!==").
// clang-format off
EM_JS(int, BrowserLanguages, (char* out, int size), {
  var nav = typeof navigator == 'undefined' ? {} : navigator;
  var list = nav.languages && nav.languages.length ? Array.prototype.slice.call(nav.languages) : (nav.language ? [nav.language] : []);
  var text = list.join(String.fromCharCode(10));
  stringToUTF8(text, out, size);
  return lengthBytesUTF8(text) + 1;
});
// clang-format on

}  // namespace

namespace host {

std::vector<std::string> SystemLanguages() {
  std::string text(256, '\0');
  const int needed = BrowserLanguages(text.data(), static_cast<int>(text.size()));
  if (needed > static_cast<int>(text.size())) {
    text.assign(static_cast<std::size_t>(needed), '\0');
    BrowserLanguages(text.data(), needed);
  }
  text.resize(text.find('\0'));
  std::vector<std::string> languages;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (end > from) languages.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return languages;
}

}  // namespace host
