// Linked into a program, this makes the gap page a page of it, after the program's own.

#include "flyback/pages.h"
#include "gappage.h"

namespace {
[[maybe_unused]] const bool registered =
    (varnesk::registerPage({varnesk::testing::gapPage, varnesk::testing::gapLayout}), true);
} // namespace
