// The windings' arrangement, the leakage and the clamp: the psp fit at its layer edges, the leakage,
// clamp and Dowell-with-interleaving formulas evaluated apart in long double, the 4× drop of the
// leakage's winding terms when a build of equal heights is interleaved, and the drain-peak checks
// at their limits.

#include "buildfixture.h"
#include "physics/losses.h"
#include "transformer/buildsheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace varnesk {
namespace {

using namespace buildfixture;
using Real = long double;

constexpr Real pi = 3.141592653589793238L;
constexpr Real mu0 = 4e-7L * pi;

void expectClose(double got, Real want, const char* what) {
    EXPECT_NEAR(got, static_cast<double>(want), 1e-10 * std::max(1.0L, std::fabs(want))) << what;
}

// The test core without margins: the usable breadth is its 10 mm, and the primary's single strand of
// 0.5 mm overall lays 20 turns a layer.
BuildSettings arranged(Arrangement arrangement) {
    BuildSettings settings;
    settings.insulation = Insulation::tiw;
    settings.arrangement = arrangement;
    return settings;
}

BuildSheet buildWith(const std::string& zNp, const BuildSettings& settings) {
    return buildCharger(zNp, settings);
}

Real dowell(Real delta, Real m) {
    return delta *
           ((std::sinh(2 * delta) + std::sin(2 * delta)) / (std::cosh(2 * delta) - std::cos(2 * delta)) +
            2 * (m * m - 1) / 3 * (std::sinh(delta) - std::sin(delta)) /
                (std::cosh(delta) + std::cos(delta)));
}

TEST(ArrangementFit, EachPrimarySectionFillsItsOwnLayers) {
    struct Case {
        const char* zNp;
        double inner, outer, innerLayers, outerLayers;
    };
    // 20 turns a layer: 40 fills one layer in each section exactly, one turn more opens a layer in
    // the inner section only, and the odd turn always goes inside.
    const Case cases[] = {
        {"40", 20, 20, 1, 1}, {"41", 21, 20, 2, 1}, {"39", 20, 19, 1, 1},
        {"80", 40, 40, 2, 2}, {"81", 41, 40, 3, 2}, {"2", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("zNp ") + c.zNp);
        const BuildSheet sheet = buildWith(c.zNp, arranged(Arrangement::psp));
        ASSERT_FALSE(sheet.stop) << sheet.stop->message;
        ASSERT_EQ(value(sheet, "tplP"), 20);
        ASSERT_EQ(sheet.primarySections.size(), 2u);
        const SectionBuild& inner = sheet.primarySections[0];
        const SectionBuild& outer = sheet.primarySections[1];
        EXPECT_EQ(inner.turns, c.inner);
        EXPECT_EQ(outer.turns, c.outer);
        EXPECT_EQ(inner.layers, c.innerLayers);
        EXPECT_EQ(outer.layers, c.outerLayers);
        EXPECT_DOUBLE_EQ(inner.height, c.innerLayers * 0.5);
        EXPECT_DOUBLE_EQ(outer.height, c.outerLayers * 0.5);
        // The primary's row is its sections together, its widest layer the inner section's.
        EXPECT_EQ(sheet.windings[0].layers, c.innerLayers + c.outerLayers);
        EXPECT_DOUBLE_EQ(value(sheet, "wP"), std::min(c.inner, 20.0) * 0.5);
        // Four sections, so four tapes: between every two and over the last.
        const double tape = 3 * 0.025;
        EXPECT_NEAR(sheet.fit.heightUsed,
                    inner.height + sheet.windings[1].height + outer.height + sheet.windings[2].height +
                        4 * tape,
                    1e-12);
    }
}

TEST(ArrangementFit, PsHasNoSectionsAndThreeTapes) {
    const BuildSheet sheet = buildWith("41", arranged(Arrangement::ps));
    ASSERT_FALSE(sheet.stop) << sheet.stop->message;
    EXPECT_TRUE(sheet.primarySections.empty());
    EXPECT_EQ(sheet.windings[0].layers, 3);
    const double heights = sheet.windings[0].height + sheet.windings[1].height + sheet.windings[2].height;
    EXPECT_NEAR(sheet.fit.heightUsed, heights + 3 * 0.075, 1e-12);
}

TEST(Leakage, FormulasOfBothArrangementsAndTheClamp) {
    for (const Arrangement arrangement : {Arrangement::ps, Arrangement::psp}) {
        SCOPED_TRACE(std::string(arrangementName(arrangement)));
        BuildSettings settings = arranged(arrangement);
        settings.clampRatio = 1.7;
        const BuildSheet sheet = buildWith("81", settings);
        ASSERT_FALSE(sheet.stop) << sheet.stop->message;
        ASSERT_TRUE(sheet.leakage);
        ASSERT_TRUE(sheet.clamp);
        const Real N = 81, mlt = wideCore.meanTurn / 1000.0L, bw = 10, a = 3 * 0.025L;
        const Real hS = sheet.windings[1].height;
        Real windings = 0;
        Real insulation = a;
        if (arrangement == Arrangement::psp) {
            windings = (sheet.primarySections[0].height + hS + sheet.primarySections[1].height) / 12;
            insulation = a / 2;
        } else {
            windings = sheet.windings[0].height / 3 + hS / 3;
        }
        const Real llk = mu0 * N * N * mlt * (windings + insulation) / bw; // H
        expectClose(sheet.leakage->inductance, llk * 1e6L, "Llk µH");
        expectClose(sheet.leakage->share, 100 * llk / 0.002L, "share of Lp");

        // Both points run discontinuous at one frequency: the same peak, the same Ipk² × f, and the
        // same clamp at either.
        const Real vr = N / 4 * (5 + 0.5L), vc = 1.7L * vr;
        const OperatingPoint& at = sheet.operatingPoints[0];
        ASSERT_FALSE(at.continuous || sheet.operatingPoints[1].continuous);
        EXPECT_NEAR(at.Ipk, sheet.operatingPoints[1].Ipk, 1e-12);
        const Real ipk = at.Ipk, f = at.frequency;
        const Real power = llk * ipk * ipk * f / 2 * vc / (vc - vr);
        const Real resistance = vc * vc / power;
        expectClose(sheet.clamp->voltage, vc, "Vc");
        expectClose(sheet.clamp->power, power, "Pclamp");
        expectClose(sheet.clamp->resistance, resistance, "Rc");
        expectClose(sheet.clamp->capacitance, 1e9L / (0.1L * resistance * f), "Cc nF");
        expectClose(sheet.clamp->drainPeak, std::sqrt(2.0L) * 265 + vc, "Vdspk");
    }
}

TEST(Leakage, InterleavingABuildOfEqualHeightsCutsTheWindingTermsFourfold) {
    // 80 turns: two full layers in ps, one section of two full layers each side in psp, so the
    // primary is as high either way.
    for (const double tapeLayers : {0.0, 3.0}) {
        SCOPED_TRACE(tapeLayers);
        BuildSettings ps = arranged(Arrangement::ps);
        ps.tapeLayers = tapeLayers;
        BuildSettings psp = ps;
        psp.arrangement = Arrangement::psp;
        const BuildSheet wound = buildWith("80", ps);
        const BuildSheet interleaved = buildWith("80", psp);
        ASSERT_TRUE(wound.leakage && interleaved.leakage);
        ASSERT_DOUBLE_EQ(wound.windings[0].height, interleaved.windings[0].height);
        // Less the insulation's terms, a and a / 2, what remains is the windings'.
        const Real perMm = mu0 * 80 * 80 * (wideCore.meanTurn / 1000.0L) / 10 * 1e6L; // µH per mm of terms
        const Real a = tapeLayers * 0.025L;
        const Real woundTerms = wound.leakage->inductance / perMm - a;
        const Real interleavedTerms = interleaved.leakage->inductance / perMm - a / 2;
        EXPECT_NEAR(static_cast<double>(woundTerms / interleavedTerms), 4, 1e-9);
        EXPECT_LT(interleaved.clamp->power, wound.clamp->power);
    }
}

TEST(Leakage, DowellTakesEachSectionsLayersAndHalfTheSecondarys) {
    const BuildSheet sheet = buildWith("81", arranged(Arrangement::psp));
    ASSERT_FALSE(sheet.stop) << sheet.stop->message;
    ASSERT_TRUE(sheet.losses && sheet.losses->material);
    const Real deltaP = value(sheet, "dl1P"), deltaS = value(sheet, "dl1S");
    const Real inner = dowell(deltaP, 3), outer = dowell(deltaP, 2);
    expectClose(value(sheet, "Fr1P1"), inner, "inner section");
    expectClose(value(sheet, "Fr1P2"), outer, "outer section");
    expectClose(value(sheet, "Fr1P"), (41 * inner + 40 * outer) / 81, "primary, weighted by turns");
    const Real m = value(sheet, "layS") / 2;
    EXPECT_EQ(value(sheet, "mS"), m);
    expectClose(value(sheet, "Fr1S"), dowell(deltaS, m), "secondary at layS / 2");
}

TEST(Leakage, AWindingInSectionsLosesWhatItsSectionsLoseApart) {
    // Rdc grows with the turns, so a winding in sections loses the sum of its sections' losses, each
    // with its own layers as m.
    const losses::Harmonics current =
        losses::fourierSeries(losses::primaryCurrent(0.4, 1.2, 0.3), losses::harmonicCount);
    losses::WindingGeometry whole{81, 40, 1, 0.375, 20, 5, 10, {{41, 3}, {40, 2}}};
    losses::WindingGeometry inner{41, 40, 1, 0.375, 20, 3, 10, {}};
    losses::WindingGeometry outer{40, 40, 1, 0.375, 20, 2, 10, {}};
    for (const double fHz : {20e3, 100e3, 400e3}) {
        const double apart =
            losses::windingLoss(inner, current, fHz, 80) + losses::windingLoss(outer, current, fHz, 80);
        EXPECT_NEAR(losses::windingLoss(whole, current, fHz, 80), apart, 1e-12 * apart) << fHz;
        // And less than the same turns wound as one of five layers.
        whole.sections.clear();
        EXPECT_GT(losses::windingLoss(whole, current, fHz, 80), apart) << fHz;
        whole.sections = {{41, 3}, {40, 2}};
    }
}

TEST(DrainPeak, ChecksAtTheirLimits) {
    const BuildSheet plain = buildWith("40", arranged(Arrangement::ps));
    ASSERT_TRUE(plain.clamp);
    const double peak = value(plain, "Vdspk");
    struct Case {
        double rating, share;
        bool error, warning;
    };
    const Case cases[] = {
        {peak, 90, false, true},                          // at the rating itself: a warning
        {std::nextafter(peak, 0.0), 90, true, false},     // just below it: an error, no warning
        {2 * peak, 50, false, false},                     // at the share: neither
        {std::nextafter(2 * peak, 0.0), 50, false, true}, // just inside the share: a warning
        {1e4, 90, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rating) + " V, " + std::to_string(c.share) + " %");
        BuildSettings settings = arranged(Arrangement::ps);
        settings.checks.set("switchRating", c.rating);
        settings.checks.set("drainShare", c.share);
        const BuildSheet sheet = buildWith("40", settings);
        EXPECT_EQ(fired(sheet, "drain-peak"), c.error);
        EXPECT_EQ(fired(sheet, "drain-share"), c.warning);
    }
}

TEST(DrainPeak, ClampLossAboveFivePerCentOfTheOutputIsAWarning) {
    // Po = 10 W. A clamp voltage near Vr burns Vc / (Vc − Vr) times the leakage energy.
    BuildSettings settings = arranged(Arrangement::ps);
    const BuildSheet usual = buildWith("40", settings);
    ASSERT_TRUE(usual.clamp);
    EXPECT_LT(usual.clamp->power, 0.5);
    // At one frequency the clamp sits at the higher peak: the low line's, whose lower bus runs
    // continuous, against the high line's discontinuous one.
    ASSERT_TRUE(usual.operatingPoints[0].continuous);
    ASSERT_FALSE(usual.operatingPoints[1].continuous);
    EXPECT_GT(usual.operatingPoints[0].Ipk, usual.operatingPoints[1].Ipk);
    EXPECT_EQ(usual.clamp->point, "low line");
    EXPECT_FALSE(fired(usual, "clamp-loss"));
    settings.clampRatio = 1.0001;
    const BuildSheet close = buildWith("40", settings);
    ASSERT_TRUE(close.clamp);
    EXPECT_GT(close.clamp->power, 0.5);
    EXPECT_TRUE(fired(close, "clamp-loss"));

    // Pclamp = E × kc / (kc − 1) with E = ½ Llk Ipk² f, the same for every kc: the ratios that put the
    // clamp a thousandth each side of 5 % of 10 W.
    const Real energy = usual.clamp->power * (1.5L - 1) / 1.5L;
    struct Case {
        Real power;
        bool warns;
    };
    for (const Case c : {Case{0.5L * 1.001L, true}, Case{0.5L * 0.999L, false}}) {
        const Real r = c.power / energy;
        settings.clampRatio = static_cast<double>(r / (r - 1));
        SCOPED_TRACE("kc " + std::to_string(settings.clampRatio));
        const BuildSheet sheet = buildWith("40", settings);
        ASSERT_TRUE(sheet.clamp);
        EXPECT_NEAR(sheet.clamp->power, static_cast<double>(c.power), 1e-6);
        EXPECT_EQ(fired(sheet, "clamp-loss"), c.warns);
    }
}

} // namespace
} // namespace varnesk
