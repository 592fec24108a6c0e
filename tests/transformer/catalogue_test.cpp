// The installed core and wire catalogues against the makers' published values and the
// standards' formulas, and each row against the physics every core and wire obeys.

#include "catalogue/buildcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace varnesk {
namespace {

TEST(CoreCatalogue, PublishedEffectiveParameters) {
    const BuildCatalogues& c = programBuildCatalogues();
    // Datasheet values: Ae mm², le mm, Ve mm³ (TDK EPCOS and Ferroxcube data books).
    const struct {
        const char* core;
        double Ae, le, Ve;
    } published[] = {
        {"E 16/8/5", 20.1, 37.6, 750},     {"E 25/13/7", 52.5, 57.5, 3020}, {"E 42/21/15", 178, 97.0, 17300},
        {"EFD 20/10/7", 31.0, 47.0, 1460}, {"RM 8", 64.0, 38.0, 2430},      {"RM 10", 98.0, 44.6, 4370},
        {"PQ 20/16", 62.0, 37.4, 2310},    {"PQ 26/20", 119, 46.3, 5490},   {"ETD 34", 97.1, 78.6, 7640},
        {"ETD 39", 125, 92.2, 11500},      {"ETD 49", 211, 114, 24000},
    };
    for (const auto& p : published) {
        SCOPED_TRACE(p.core);
        const CoreShape* core = findCore(c.cores, p.core);
        ASSERT_NE(core, nullptr);
        EXPECT_NEAR(core->Ae, p.Ae, 0.02 * p.Ae);
        EXPECT_NEAR(core->le, p.le, 0.02 * p.le);
        EXPECT_NEAR(core->Ve, p.Ve, 0.02 * p.Ve);
    }
}

TEST(CoreCatalogue, EveryRowIsAPlausibleCoreAndBobbin) {
    const BuildCatalogues& c = programBuildCatalogues();
    EXPECT_GE(c.cores.size(), 30u);
    std::set<std::string> families;
    for (const CoreShape& core : c.cores) {
        SCOPED_TRACE(core.name);
        families.insert(core.name.substr(0, core.name.find(' ')));
        // Effective volume is effective area times path length (IEC 60205).
        EXPECT_NEAR(core.Ve, core.Ae * core.le, 0.02 * core.Ve);
        EXPECT_LE(core.Amin, core.Ae * 1.001);
        // The ungapped AL of a power ferrite: an effective permeability of about 1000 to 3000.
        const double mu = core.AL * 1e-9 * core.le * 1e-3 / (4e-7 * std::numbers::pi * core.Ae * 1e-6);
        EXPECT_GT(mu, 1000);
        EXPECT_LT(mu, 3000);
        // A bobbin's turn goes round the centre leg, at least its perimeter as a circle of area Amin.
        EXPECT_GT(core.meanTurn, 2 * std::sqrt(std::numbers::pi * core.Amin));
        EXPECT_GT(core.breadth, core.height);
        EXPECT_FALSE(core.basis.empty());
    }
    for (const char* f : {"E", "EFD", "EPC", "RM", "PQ", "ETD", "EP", "ER"})
        EXPECT_TRUE(families.contains(f)) << f;
    // Aliases as engineers write them.
    for (const auto& [alias, name] : {std::pair{"EE25", "E 25/13/7"},
                                      {"ETD34", "ETD 34"},
                                      {"pq2620", "PQ 26/20"},
                                      {"EFD-20", "EFD 20/10/7"},
                                      {"e20/10/6", "E 20/10/6"}})
        EXPECT_EQ(findCore(c.cores, alias), findCore(c.cores, name)) << alias;
    EXPECT_EQ(findCore(c.cores, "E 99/1/1"), nullptr);
}

TEST(WireCatalogue, StandardDiametersAndTheAwgFormula) {
    const BuildCatalogues& c = programBuildCatalogues();
    int awg = 0, iec = 0, tiw = 0;
    for (const WireSize& w : c.wires) {
        SCOPED_TRACE(w.name);
        EXPECT_GT(w.overall, w.bare);
        EXPECT_FALSE(w.basis.empty());
        if (w.name.starts_with("AWG ")) {
            ++awg;
            const int n = std::stoi(w.name.substr(4));
            EXPECT_NEAR(w.bare, 0.127 * std::pow(92.0, (36.0 - n) / 39), 0.00006);
            EXPECT_EQ(w.insulation, "heavy");
        } else if (w.insulation == "tiw") {
            ++tiw;
            EXPECT_NEAR(w.overall - w.bare, 0.2, 1e-9);
        } else {
            ++iec;
            // IEC 60317-0-1: grade 2 adds more enamel than grade 1, both within about 20 % of d.
            EXPECT_LT(w.overall, w.bare * 1.35);
        }
    }
    EXPECT_EQ(awg, 31); // AWG 14 to 44
    EXPECT_EQ(iec, 42); // 0.10 to 1.00 mm in the R20 steps, grades 1 and 2
    EXPECT_GE(tiw, 10);
    const struct {
        const char* wire;
        double bare, overall;
    } published[] = {
        {"0.10 mm grade 1", 0.100, 0.117}, {"0.50 mm grade 2", 0.500, 0.566},
        {"1.00 mm grade 2", 1.000, 1.093}, {"AWG 30 heavy", 0.2546, 0.3023},
        {"AWG 18 heavy", 1.0237, 1.1100},
    };
    for (const auto& p : published) {
        const auto w = std::ranges::find(c.wires, p.wire, &WireSize::name);
        ASSERT_NE(w, c.wires.end()) << p.wire;
        EXPECT_NEAR(w->bare, p.bare, 0.0005) << p.wire;
        EXPECT_NEAR(w->overall, p.overall, 0.0005) << p.wire;
    }
}

TEST(MaterialCatalogue, FitsMeetTheMakersPublishedLosses) {
    const BuildCatalogues& c = programBuildCatalogues();
    // Typical losses under a sine at 100 degC, kW/m³, as the makers' material data sheets print them.
    const struct {
        const char* material;
        double fHz, bT, kWm3;
    } published[] = {
        {"N87", 100e3, 0.2, 375},  {"N87", 25e3, 0.2, 57},    {"N87", 100e3, 0.1, 80},
        {"3C90", 100e3, 0.2, 450}, {"3C90", 25e3, 0.2, 80},   {"3C90", 100e3, 0.1, 80},
        {"N97", 100e3, 0.2, 300},  {"PC40", 100e3, 0.2, 410}, {"PC95", 100e3, 0.2, 290},
        {"PC44", 100e3, 0.2, 300},
    };
    for (const auto& p : published) {
        SCOPED_TRACE(std::string(p.material) + " " + std::to_string(p.fHz) + " Hz " + std::to_string(p.bT) +
                     " T");
        const losses::Material* m = findMaterial(c.materials, p.material);
        ASSERT_NE(m, nullptr);
        const double pv =
            m->k * std::pow(p.fHz, m->alpha) * std::pow(p.bT, m->beta) * losses::temperatureFactor(*m, 100);
        EXPECT_NEAR(pv / 1000, p.kWm3, 0.1 * p.kWm3);
    }
    EXPECT_EQ(findMaterial(c.materials, "n87"), findMaterial(c.materials, "N87"));
    EXPECT_EQ(findMaterial(c.materials, "N88"), nullptr);
}

// A core's own material is the build's default, so every material the core catalogue names has
// its loss fit.
TEST(MaterialCatalogue, EveryMaterialTheCoresNameIsCatalogued) {
    const BuildCatalogues& c = programBuildCatalogues();
    for (const CoreShape& core : c.cores)
        EXPECT_NE(findMaterial(c.materials, core.material), nullptr) << core.name << ": " << core.material;
}

TEST(MaterialCatalogue, EveryRowIsAPlausiblePowerFerrite) {
    const BuildCatalogues& c = programBuildCatalogues();
    EXPECT_GE(c.materials.size(), 6u);
    std::set<std::string> names;
    for (const losses::Material& m : c.materials) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(names.insert(m.name).second);
        EXPECT_FALSE(m.basis.empty());
        EXPECT_GT(m.alpha, 1);
        EXPECT_LT(m.alpha, 2);
        EXPECT_GT(m.beta, 2);
        EXPECT_LT(m.beta, 3);
        EXPECT_LT(m.fMinHz, m.fMaxHz);
        EXPECT_GT(m.bsat100, 0.3);
        EXPECT_LT(m.bsat100, 0.55);
        // Power ferrites are fitted to lose least near their working temperature.
        EXPECT_NEAR(losses::temperatureFactor(m, 100), 1, 0.02);
        EXPECT_GE(losses::temperatureFactor(m, 25), 0.95);
    }
}

} // namespace
} // namespace varnesk
