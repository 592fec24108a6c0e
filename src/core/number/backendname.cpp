/*
 * Names the extended-precision backend that was selected at compile time.
 */
#include "number/extended.h"

namespace varnesk {
const char* extendedBackendName() {
#if defined(VARNESK_EXTENDED_MPFR)
    return "mpfr";
#else
    return "x87";
#endif
}
} // namespace varnesk
