// Code page 932 conversion on Linux, through glibc's iconv.
#include "platform/host/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace host {
namespace {

// Converts text between UTF-8 and CP932 through one iconv descriptor per converter. The
// constructor opens it for one direction, Convert runs input through it, and the destructor closes
// it. A failed open leaves the descriptor at -1, which ok() tests, so Convert needs ok() to be
// true first.
constexpr char kCp932[] = "CP932";

}  // namespace

// An iconv descriptor keeps shift state, so each converter has its own.
struct Cp932Converter::State {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

Cp932Converter::Cp932Converter(Cp932Direction direction) : state_(std::make_unique<State>()) {
  const char* to = direction == Cp932Direction::kFromUtf8 ? kCp932 : "UTF-8";
  const char* from = direction == Cp932Direction::kFromUtf8 ? "UTF-8" : kCp932;
  state_->cd = iconv_open(to, from);
  if (!ok())
    std::fprintf(stderr, "karuneo: iconv cannot convert %s to %s; texts degrade to ASCII\n", from,
                 to);
}

Cp932Converter::~Cp932Converter() {
  if (ok()) iconv_close(state_->cd);
}

bool Cp932Converter::ok() const { return state_->cd != reinterpret_cast<iconv_t>(-1); }

bool Cp932Converter::Convert(const char*& in, std::size_t& left, std::string& out) {
  // Puts the descriptor back in its initial state, so nothing left by an earlier failed call
  // affects this one.
  iconv(state_->cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[256];
  while (left > 0) {
    char* in_ptr = const_cast<char*>(in);
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(state_->cd, &in_ptr, &left, &out_ptr, &out_left);
    out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
    in = in_ptr;
    // E2BIG only means the 256 bytes ran out: they are already appended, so the loop goes on. An
    // invalid or cut-off sequence ends it.
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

}  // namespace host
