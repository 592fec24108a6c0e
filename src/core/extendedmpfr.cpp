#include "extendedmpfr.h"

#include <stdexcept>

namespace varnesk {
// Placeholder until the MPFR backend lands.
MpfrExtended::MpfrExtended(double) { throw std::logic_error("MPFR backend not built yet"); }
MpfrExtended MpfrExtended::fromUnsigned(std::uint64_t) { throw std::logic_error("MPFR backend not built yet"); }
double MpfrExtended::toDouble() const { throw std::logic_error("MPFR backend not built yet"); }
MpfrExtended MpfrExtended::operator-() const { return *this; }
MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended&) { return a; }
MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended&) { return a; }
MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended&) { return a; }
MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended&) { return a; }
MpfrExtended MpfrExtended::fromBits(ExtendedBits b) {
    MpfrExtended x;
    x.bits_ = b;
    return x;
}
} // namespace varnesk
