#pragma once

#include "catalogue/buildparts.h"
#include "catalogue/maswires.h"
#include "catalogue/table.h"
#include "physics/losses.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The catalogues a build chooses from.
struct BuildCatalogues {
    std::vector<CoreShape> cores;
    std::vector<WireSize> wires;
    std::vector<losses::Material> materials; // power ferrites and their loss fits
};

// The core, wire and material tables of a catalogue, with the wires of MAS wire files after them.
BuildCatalogues buildCatalogues(const Catalogue& catalogue, std::span<const WireSize> masWires = {});

// The program's catalogue (installed tables and the user's files) as cores, wires and materials, made when
// first asked for: add the user's files before.
const BuildCatalogues& programBuildCatalogues();
// The same as the catalogue and the MAS wire files stand now, the files the user loaded since
// included: what a window opened later builds with.
BuildCatalogues currentBuildCatalogues();

// Adds a MAS wire file (JSON lines whose first object is a wire, see looksLikeMasWires) to the
// program's wires; false, reading nothing more, for a file of any other kind. Throws
// WireFileError for a bad MAS file or one that cannot be read, and then adds nothing. The wires it
// skipped, by type, go to `skipped` when given.
bool addMasWireFile(const std::filesystem::path& file, std::vector<SkippedKind>* skipped = nullptr);

// The material named, ignoring case; null when none is.
const losses::Material* findMaterial(std::span<const losses::Material> materials, std::string_view name);

} // namespace varnesk
