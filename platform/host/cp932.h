// Conversion between UTF-8 and code page 932 (Shift JIS as Windows defines it).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace host {

enum class Cp932Direction { kFromUtf8, kToUtf8 };

// One converter per thread and direction: a converter may keep state and is not shared.
class Cp932Converter {
 public:
  explicit Cp932Converter(Cp932Direction direction);
  ~Cp932Converter();
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  // False when this host cannot convert at all (the caller then degrades to ASCII).
  bool ok() const;

  // Converts as much as it can and appends it to `out`; stops at the first sequence it cannot
  // take and returns false with `in` and `left` at it.
  bool Convert(const char*& in, std::size_t& left, std::string& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
