// Code page 932 conversion on Windows, through its own tables (MultiByteToWideChar(932) and
// WideCharToMultiByte(932)), by way of UTF-16.
#include "platform/host/cp932.h"

#include <windows.h>

namespace host {
namespace {

constexpr UINT kCp932 = 932;

// The length of the character that starts at `in`: a code page 932 lead byte takes a second
// byte; a UTF-8 lead byte says its own length. Never past `left`.
std::size_t UnitLength(Cp932Direction direction, const unsigned char* in, std::size_t left) {
  std::size_t n = 1;
  if (direction == Cp932Direction::kToUtf8) {
    if ((in[0] >= 0x81 && in[0] <= 0x9F) || (in[0] >= 0xE0 && in[0] <= 0xFC)) n = 2;
  } else {
    if (in[0] >= 0xF0) n = 4;
    else if (in[0] >= 0xE0) n = 3;
    else if (in[0] >= 0xC0) n = 2;
  }
  return n < left ? n : left;
}

// Converts `size` bytes whole, or nothing: false when any of them cannot be converted.
bool ConvertWhole(Cp932Direction direction, const char* in, int size, std::string& out) {
  const UINT from = direction == Cp932Direction::kToUtf8 ? kCp932 : CP_UTF8;
  const UINT to = direction == Cp932Direction::kToUtf8 ? CP_UTF8 : kCp932;
  const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in, size, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in, size, utf16.data(), wide);
  // No best-fit guesses and no default character: a character code page 932 lacks is an error.
  BOOL used_default = FALSE;
  const DWORD flags = to == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* used = to == CP_UTF8 ? nullptr : &used_default;
  const int n = WideCharToMultiByte(to, flags, utf16.data(), wide, nullptr, 0, nullptr, used);
  if (n <= 0 || used_default) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  WideCharToMultiByte(to, flags, utf16.data(), wide, out.data() + at, n, nullptr, used);
  return !used_default;
}

}  // namespace

struct Cp932Converter::State {
  Cp932Direction direction;
  bool ok;
};

Cp932Converter::Cp932Converter(Cp932Direction direction)
    : state_(std::make_unique<State>(State{direction, IsValidCodePage(kCp932) != 0})) {}

Cp932Converter::~Cp932Converter() = default;

bool Cp932Converter::ok() const { return state_->ok; }

bool Cp932Converter::Convert(const char*& in, std::size_t& left, std::string& out) {
  if (left == 0) return true;
  // Most texts convert in one call; otherwise character by character up to the first that
  // cannot be taken.
  if (left <= 0x7FFFFFFF && ConvertWhole(state_->direction, in, static_cast<int>(left), out)) {
    in += left;
    left = 0;
    return true;
  }
  while (left > 0) {
    const std::size_t n =
        UnitLength(state_->direction, reinterpret_cast<const unsigned char*>(in), left);
    if (!ConvertWhole(state_->direction, in, static_cast<int>(n), out)) return false;
    in += n;
    left -= n;
  }
  return true;
}

}  // namespace host
