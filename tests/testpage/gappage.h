#pragma once

#include "form/formlayout.h"
#include "model/page.h"

namespace varnesk::testing {

// The air gap of a gapped core, a page that only the tests carry: its model (gappage.cpp), its
// layout (gaplayout.cpp) and one line of registration (registergap.cpp) make it a page of
// whatever program links them.
const PageSpec& gapPage();
const FormLayout& gapLayout();

} // namespace varnesk::testing
