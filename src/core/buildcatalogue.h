#pragma once

#include "buildparts.h"

#include <string>
#include <vector>

namespace varnesk {

// The catalogues a build chooses from.
struct BuildCatalogues {
    std::vector<CoreShape> cores;
    std::vector<WireSize> wires;
};

// The installed core and wire catalogues, read once.
const BuildCatalogues& installedCatalogues();

} // namespace varnesk
