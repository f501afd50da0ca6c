#pragma once
// Libraries of the system (Qt's picture readers, libsndfile) are not built
// for coverage, so the fuzzer sees none of the paths they take. What they
// return is noted here instead: libFuzzer counts this section as coverage,
// so an input that gives a new kind of result is kept and mutated further.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace FuzzFeatures {

constexpr size_t kKinds = 16;
constexpr size_t kBuckets = 65; // bit widths 0 … 64

[[gnu::used, gnu::section("__libfuzzer_extra_counters")]] inline uint8_t counters[kKinds * kBuckets];

// Notes `value` of a kind of result (0 … 15) by its number of bits.
inline void Note(size_t kind, std::uint64_t value)
{
    counters[(kind % kKinds) * kBuckets + size_t(std::bit_width(value))] = 1;
}

} // namespace FuzzFeatures
