// The windings table as one view: a row a winding in the sheet's order with the sheet's numbers,
// the primary's sections after it in psp, and no layer counts where not one turn fits across.

#include "buildfixture.h"
#include "transformer/windingview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnesk {
namespace {

using namespace buildfixture;

BuildSheet charger(const std::string& zNp, Arrangement arrangement, double margin = 0) {
    BuildSettings settings;
    settings.insulation = margin > 0 ? Insulation::margin : Insulation::tiw;
    settings.margin = margin;
    settings.arrangement = arrangement;
    return buildCharger(zNp, settings);
}

std::vector<std::string> names(const std::vector<WindingRow>& rows) {
    std::vector<std::string> out;
    for (const WindingRow& r : rows)
        out.emplace_back(r.name);
    return out;
}

TEST(WindingRows, AWindingARowWithTheSheetsNumbers) {
    const BuildSheet sheet = charger("41", Arrangement::ps);
    ASSERT_TRUE(sheet.complete);
    const std::vector<WindingRow> rows = windingRows(sheet);
    ASSERT_EQ(rows.size(), sheet.windings.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const WindingRow& r = rows[k];
        const WindingBuild& w = sheet.windings[k];
        SCOPED_TRACE(std::string(w.name));
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.turnsField, w.turnsField);
        EXPECT_EQ(r.winding, k);
        EXPECT_FALSE(r.section);
        EXPECT_EQ(r.turns, w.turns);
        EXPECT_EQ(r.peak, w.peak);
        EXPECT_EQ(r.rms, w.rms);
        EXPECT_EQ(r.wire, w.wire);
        EXPECT_EQ(r.strands, w.strands);
        EXPECT_EQ(r.bare, w.bare);
        EXPECT_EQ(r.overall, w.overall);
        EXPECT_EQ(r.density, w.density);
        EXPECT_EQ(r.turnsPerLayer, w.turnsPerLayer);
        EXPECT_EQ(r.layers, w.layers);
        EXPECT_EQ(r.height, w.height);
    }
    EXPECT_EQ(names(rows), (std::vector<std::string>{"primary", "secondary", "auxiliary"}));
}

// 81 turns of 20 a layer: 41 inside in three layers, 40 outside in two.
TEST(WindingRows, ThePrimarysSectionsFollowItInPsp) {
    const BuildSheet sheet = charger("81", Arrangement::psp);
    ASSERT_TRUE(sheet.complete);
    const std::vector<WindingRow> rows = windingRows(sheet);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"primary", "inner", "outer", "secondary", "auxiliary"}));
    const struct {
        std::size_t row;
        double turns, layers, height;
    } sections[] = {{1, 41, 3, 1.5}, {2, 40, 2, 1}};
    for (const auto& s : sections) {
        const WindingRow& r = rows[s.row];
        SCOPED_TRACE(std::string(r.name));
        EXPECT_TRUE(r.section);
        EXPECT_EQ(r.winding, 0u);
        EXPECT_EQ(r.turnsField, "zNp");
        EXPECT_EQ(r.turns, s.turns);
        EXPECT_EQ(r.turnsPerLayer, 20);
        EXPECT_EQ(r.layers, s.layers);
        EXPECT_DOUBLE_EQ(r.height.value_or(0), s.height);
        EXPECT_EQ(r.wire, nullptr); // a section has no wire of its own to show
    }
    EXPECT_EQ(rows[0].layers, 5); // the primary whole
}

// Where not one turn of a winding fits across, its row has no layer counts, and psp shows no
// sections; the other windings' rows keep theirs.
TEST(WindingRows, NoLayerCountsWhereNotOneTurnFitsAcross) {
    for (const Arrangement arrangement : {Arrangement::ps, Arrangement::psp}) {
        SCOPED_TRACE(std::string(arrangementName(arrangement)));
        const BuildSheet none = charger("40", arrangement, 6);
        for (const WindingRow& r : windingRows(none)) {
            EXPECT_FALSE(r.section);
            EXPECT_FALSE(r.turnsPerLayer || r.layers || r.height) << r.name;
            EXPECT_EQ(r.turns, none.windings[r.winding].turns);
        }
        // 1 mm between the margins: two turns of the primary's and the auxiliary's single strand,
        // no turn of the secondary's four.
        const BuildSheet some = charger("40", arrangement, 4.5);
        const std::vector<WindingRow> rows = windingRows(some);
        EXPECT_EQ(names(rows), (std::vector<std::string>{"primary", "secondary", "auxiliary"}));
        for (const WindingRow& r : rows) {
            const bool across = r.name != "secondary";
            EXPECT_EQ(r.turnsPerLayer.has_value(), across) << r.name;
            EXPECT_EQ(r.layers.has_value(), across) << r.name;
            EXPECT_EQ(r.height.has_value(), across) << r.name;
        }
        EXPECT_EQ(rows[0].turnsPerLayer, 2);
    }
}

} // namespace
} // namespace varnesk
