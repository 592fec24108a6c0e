// The windings as a list: each winding's role and the names of its quantities, and what a build
// makes of each.

#include "buildfixture.h"
#include "transformer/buildsheet.h"
#include "transformer/windings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>

namespace varnesk {
namespace {

using namespace buildfixture;

// Every name a winding gives its quantities is a field of the sheet, and no two windings share one:
// a name mistyped or copied from a neighbour would read or write another winding's number.
TEST(Windings, EachWindingsQuantitiesAreFieldsOfTheSheetAndItsOwn) {
    const WindingRole roles[] = {WindingRole::primary, WindingRole::secondary, WindingRole::auxiliary};
    ASSERT_EQ(windingKinds().size(), std::size(roles));
    for (std::size_t k = 0; k < std::size(roles); ++k)
        EXPECT_EQ(windingKinds()[k].role, roles[k]) << k;
    for (const PageSpec* page : {&ssrPage(), &psrPage()}) {
        SCOPED_TRACE(std::string(page->key));
        const PageSpec& sheet = BuildPlan::of(*page).sheet();
        std::set<std::string_view> seen;
        for (const WindingKind& w : windingKinds()) {
            const std::string_view names[] = {w.turns,   w.rms,        w.needed,   w.bare,        w.overall,
                                              w.strands, w.density,    w.perLayer, w.layers,      w.height,
                                              w.width,   w.resistance, w.porosity, w.penetration, w.dowell,
                                              w.mean,    w.harmonics,  w.loss};
            for (std::string_view name : names) {
                EXPECT_TRUE(sheet.find(name)) << w.name << ": " << name;
                EXPECT_TRUE(seen.insert(name).second) << w.name << ": " << name << " again";
            }
            // The meanings made for each winding name it.
            for (std::string_view name : {w.needed, w.density, w.perLayer, w.width, w.loss, w.dowell})
                EXPECT_NE(sheet.field(sheet.id(name)).quantity.find(w.called), std::string_view::npos)
                    << name;
        }
    }
}

// A build has one winding per winding kind, in its order and with its role, read from the sheet's own
// texts; each winding's current has the shape of its role and its loss is the sheet's.
TEST(Windings, ABuildWindsOneWindingPerSpecWithItsRolesCurrentAndLoss) {
    const BuildSheet sheet = buildCharger("40", BuildSettings{});
    ASSERT_TRUE(sheet.complete) << (sheet.stop ? sheet.stop->message : "");
    ASSERT_TRUE(sheet.losses && sheet.losses->material);
    const BuildLosses& l = *sheet.losses;
    ASSERT_EQ(sheet.windings.size(), windingKinds().size());
    ASSERT_EQ(l.windings.size(), windingKinds().size());
    double windingLoss = 0;
    for (std::size_t k = 0; k < sheet.windings.size(); ++k) {
        const WindingKind& kind = windingKinds()[k];
        const WindingBuild& w = sheet.windings[k];
        SCOPED_TRACE(std::string(kind.name));
        EXPECT_EQ(w.role, kind.role);
        EXPECT_EQ(w.name, kind.name);
        EXPECT_EQ(w.turnsField, kind.turns);
        EXPECT_EQ(w.turns, value(sheet, kind.turns));
        EXPECT_EQ(w.rms, value(sheet, kind.rms));
        EXPECT_EQ(w.layers, value(sheet, kind.layers));
        EXPECT_GT(l.windings[k], 0);
        EXPECT_NEAR(value(sheet, kind.loss), l.windings[k], 1e-12 * l.windings[k]);
        windingLoss += l.windings[k];
    }
    EXPECT_NEAR(l.total, l.core + windingLoss, 1e-12);
    const WindingBuild& primary = sheet.windings[0];
    const WindingBuild& secondary = sheet.windings[1];
    const WindingBuild& auxiliary = sheet.windings[2];
    // The primary ramps up during D, then the secondary down during Ds; the auxiliary winding's
    // current is steady.
    EXPECT_EQ(primary.ramp.start, 0);
    EXPECT_EQ(primary.ramp.duration, sheet.onTime);
    EXPECT_EQ(primary.ramp.last, primary.peak);
    EXPECT_EQ(secondary.ramp.start, sheet.onTime);
    EXPECT_EQ(secondary.ramp.duration, sheet.secondaryTime);
    EXPECT_EQ(secondary.ramp.first, secondary.peak);
    EXPECT_EQ(auxiliary.ramp.duration, 1);
    EXPECT_EQ(auxiliary.ramp.first, auxiliary.rms);
    EXPECT_EQ(auxiliary.peak, auxiliary.valley);
}

// A material the catalogue lacks leaves the estimate out, but the losses still list every
// winding, so that a reader that goes over the windings finds each one's (zero) loss.
TEST(Windings, LossesWithoutAMaterialStillListEveryWinding) {
    BuildSettings settings;
    settings.material = "N88";
    const BuildSheet sheet = buildCharger("40", settings);
    ASSERT_TRUE(sheet.losses);
    EXPECT_EQ(sheet.losses->material, nullptr);
    ASSERT_EQ(sheet.losses->windings.size(), windingKinds().size());
    for (double loss : sheet.losses->windings)
        EXPECT_EQ(loss, 0);
}

} // namespace
} // namespace varnesk
