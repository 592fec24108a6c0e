/*
 * Flattens a build sheet into the rows its tables show. Layer figures are filled in only for a
 * winding whose layers are counted, so a caller tests an optional rather than a special number,
 * and a split primary's sections carry their winding's index.
 */
#include "transformer/windingview.h"

namespace varnesk {

std::vector<WindingRow> windingRows(const BuildSheet& sheet) {
    // Views of string literals, which outlive this local array, so the rows returned can keep
    // them.
    constexpr std::string_view sectionPlaces[2] = {"inner", "outer"};
    const bool sections = sheet.primarySections.size() == 2 && layersCounted(sheet);
    std::vector<WindingRow> rows;
    rows.reserve(sheet.windings.size() + (sections ? 2 : 0));
    for (std::size_t k = 0; k < sheet.windings.size(); ++k) {
        const WindingBuild& w = sheet.windings[k];
        WindingRow row{.name = w.name,
                       .turnsField = w.turnsField,
                       .winding = k,
                       .turns = w.turns,
                       .peak = w.peak,
                       .rms = w.rms,
                       .wire = w.wire,
                       .strands = w.strands,
                       .bare = w.bare,
                       .overall = w.overall,
                       .density = w.density};
        if (layersCounted(w)) {
            row.turnsPerLayer = w.turnsPerLayer;
            row.layers = w.layers;
            row.height = w.height;
        }
        rows.push_back(row);
        // With the primary at index 0 and two sections, rows 0 to 2 carry winding 0 and row 3
        // carries winding 1.
        if (!sections || w.role != WindingRole::primary)
            continue;
        for (std::size_t i = 0; i < 2; ++i) {
            const SectionBuild& s = sheet.primarySections[i];
            rows.push_back({.name = sectionPlaces[i],
                            .turnsField = w.turnsField,
                            .winding = k,
                            .section = true,
                            .turns = s.turns,
                            .turnsPerLayer = w.turnsPerLayer,
                            .layers = s.layers,
                            .height = s.height});
        }
    }
    return rows;
}

} // namespace varnesk
