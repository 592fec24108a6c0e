#pragma once

#include <cstdint>

namespace varnesk {

// The memory image of an 80-bit extended value: sign and 15-bit biased exponent in one word,
// the 64-bit significand with its explicit integer bit in the other. Both backends convert to
// and from it, so their results can be compared bit for bit.
struct ExtendedBits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

} // namespace varnesk
