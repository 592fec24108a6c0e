#pragma once

// The 80-bit extended format of a calculation step (64-bit significand, 15-bit exponent,
// round to nearest with ties to even), chosen at configure time: the x87 `long double` where
// the compiler has it, GNU MPFR emulating it bit for bit everywhere else.

#if defined(VARNESK_EXTENDED_MPFR)
#include "number/extendedmpfr.h"
namespace varnesk {
using Extended = MpfrExtended;
}
#else
#include "number/extendedx87.h"
namespace varnesk {
using Extended = X87Extended;
}
#endif

namespace varnesk {
// Name of the backend compiled into this core ("x87" or "mpfr").
const char* extendedBackendName();
} // namespace varnesk
