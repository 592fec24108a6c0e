#pragma once

#include "number/arithmeticfault.h"
#include "number/extendedbits.h"

#include <cstdint>

namespace varnesk {

// The extended format emulated with GNU MPFR: 64-bit precision, the exponent range of the
// x87 format with its subnormals, round to nearest with ties to even. Gives the same bits as
// X87Extended for every operation on finite values.
class MpfrExtended {
  public:
    MpfrExtended() = default;
    MpfrExtended(double value); // exact; value must be finite
    static MpfrExtended fromUnsigned(std::uint64_t value);

    double toDouble() const; // nearest double, ties to even; throws overflow beyond the double range
    bool isZero() const { return bits_.significand == 0; }
    MpfrExtended operator-() const;

    friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b);

    // The memory image; fromBits takes finite images (exponent field below 0x7FFF).
    ExtendedBits bits() const { return bits_; }
    static MpfrExtended fromBits(ExtendedBits b);

  private:
    ExtendedBits bits_; // kept in the x87 memory image; MPFR works on a temporary copy
};

} // namespace varnesk
