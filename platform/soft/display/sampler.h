// Nearest-neighbour scaling without a division per pixel. Internal to this library.
#pragma once

#include <cstdint>

namespace soft::detail {

// Steps through floor((first + i) * source / destination) for i = 0, 1, ...; destination > 0,
// and first * source must fit in 64 bits (coordinates are 32-bit, sizes at most 16384).
class Sampler {
 public:
  Sampler(std::int64_t first, std::int64_t source, std::int64_t destination)
      : step_(source / destination),
        remainder_step_(source % destination),
        destination_(destination),
        value_(first * source / destination),
        remainder_(first * source % destination) {}
  std::int64_t value() const { return value_; }
  void Next() {
    value_ += step_;
    remainder_ += remainder_step_;
    if (remainder_ >= destination_) {
      remainder_ -= destination_;
      ++value_;
    }
  }

 private:
  std::int64_t step_, remainder_step_, destination_, value_, remainder_;
};

}  // namespace soft::detail
