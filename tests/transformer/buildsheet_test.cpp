// The build sheet's currents against the formulas evaluated independently, and its fit at the edges.

#include "../chains/formulareader.h"
#include "buildfixture.h"
#include "catalogue/buildcatalogue.h"
#include "design/coresearch.h"
#include "design/designrun.h"
#include "model/choose.h"
#include "number/numbertext.h"
#include "transformer/buildsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace varnesk {
namespace {

using namespace buildfixture;

void expectNear(double got, long double want, const char* what) {
    EXPECT_NEAR(got, static_cast<double>(want), 1e-12 * std::max(1.0L, std::fabs(want))) << what;
}

// The skin depth in mm of copper at 100 °C, the temperature the wires are chosen for, at f kHz:
// √(ρ / (π f μ0)) with ρ = 1.724e-8 × (1 + 0.00393 × 80) Ω·m.
void expectSkinDepthAt100(const BuildSheet& sheet, long double fkHz) {
    const long double pi = 3.141592653589793238L;
    const long double rho = 1.724e-8L * (1 + 0.00393L * 80);
    const long double want = std::sqrt(rho / (pi * fkHz * 1000 * 4e-7L * pi)) * 1000;
    // The sheet's μ0 is written to 9 digits.
    EXPECT_NEAR(sheet.skinDepth, static_cast<double>(want), 1e-8 * static_cast<double>(want)) << "skin depth";
}

TEST(BuildCurrents, SecondarySideAcrossTheModeEdge) {
    struct Case {
        const char* zLp;
        const char* zIpeak;
        bool continuous;
    };
    // Vbus = 108 V, D = 0.5, f = 54 kHz: the ripple is 0.5 A at 2 mH, so a peak of 0.5 A puts the
    // valley exactly at zero and 0.5000001 A just above it.
    const Case cases[] = {
        {"4", "0.5", true},  {"2", "0.5000001", true}, {"2", "0.5", false},
        {"1", "0.5", false}, {"2", "0.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zLp) + " mH, " + c.zIpeak + " A");
        PageTexts page(ssrPage());
        page.set({{"Vacmin", "90"},
                  {"zDmax", "0.5"},
                  {"f", "54"},
                  {"zLp", c.zLp},
                  {"zIpeak", c.zIpeak},
                  {"zNp", "40"},
                  {"zNs", "4"},
                  {"zNf", "6"},
                  {"Io", "2"}});
        const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, {});
        ASSERT_FALSE(sheet.stop) << sheet.stop->message;

        const long double Vbus = 108, D = 0.5, f = 54, L = std::stod(c.zLp), Ipk = std::stod(c.zIpeak),
                          n = 10, Io = 2;
        const long double dI = Vbus * D / (L * f);
        const long double Iv = std::max(0.0L, Ipk - dI);
        EXPECT_EQ(value(sheet, "ccm"), c.continuous ? 1 : 0);
        const long double Isp = n * Ipk, Isv = n * Iv;
        const long double Ds = Iv > 0 ? 1 - D : std::min(1 - D, 2 * Io / Isp);
        const long double Isrms = std::sqrt(Ds * (Isp * Isp + Isp * Isv + Isv * Isv) / 3);
        expectNear(value(sheet, "Iv"), Iv, "Iv");
        expectNear(value(sheet, "Iprms"), std::sqrt(D * (Ipk * Ipk + Ipk * Iv + Iv * Iv) / 3), "Iprms");
        expectNear(value(sheet, "Ds"), Ds, "Ds");
        expectNear(value(sheet, "Isrms"), Isrms, "Isrms");
        expectNear(value(sheet, "Icrms"), std::sqrt(std::max(0.0L, Isrms * Isrms - Io * Io)), "Icrms");
        expectNear(sheet.windings[1].rms, Isrms, "secondary RMS in the sheet");
        expectSkinDepthAt100(sheet, f);
        EXPECT_EQ(sheet.windings[1].ramp.first, value(sheet, "Isp"));
    }
}

TEST(BuildCurrents, PrimarySideAndItsContinuousModeCheck) {
    struct Case {
        const char* zLp;
        bool continuous; // D + Ds > 1
    };
    // Vbus = 120 V, f = 60 kHz, Ipk = 0.5 A: D = 0.25 × zLp; n = 10, zIo = 1 A: Ds = 0.4.
    const Case cases[] = {{"2", false}, {"2.4", false}, {"2.5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zLp);
        PageTexts page(psrPage());
        page.set({{"ACVmin", "100"},
                  {"zf", "60"},
                  {"zLp", c.zLp},
                  {"zIpeak", "0.5"},
                  {"zNp", "100"},
                  {"zNs", "10"},
                  {"zNf", "15"},
                  {"zIo", "1"}});
        const BuildSheet sheet = BuildPlan::of(psrPage()).build(page, dot, wideCore, testWires, {});
        ASSERT_FALSE(sheet.stop) << sheet.stop->message;
        const long double Ipk = 0.5, D = 60 * std::stold(c.zLp) * Ipk / 120, Isp = 10 * Ipk, Ds = 2 * 1 / Isp;
        const long double Isrms = Isp * std::sqrt(Ds / 3);
        expectNear(value(sheet, "D"), D, "D");
        expectNear(value(sheet, "Iprms"), Ipk * std::sqrt(D / 3), "Iprms");
        expectNear(value(sheet, "Isrms"), Isrms, "Isrms");
        expectNear(value(sheet, "Icrms"), std::sqrt(Isrms * Isrms - 1), "Icrms");
        expectNear(value(sheet, "Iarms"), 0.003, "Iarms");
        EXPECT_EQ(fired(sheet, "build-continuous"), c.continuous);
        expectSkinDepthAt100(sheet, 60);
    }
}

// SSR texts whose currents need one strand of the 0.375 mm wire in every winding.
PageTexts lightSsr(const char* zNp) {
    PageTexts page(ssrPage());
    page.set({{"Vacmin", "90"},
              {"zDmax", "0.5"},
              {"f", "54"},
              {"zLp", "2"},
              {"zIpeak", "0.3"},
              {"zNp", zNp},
              {"zNs", "4"},
              {"zNf", "4"},
              {"Io", "0.9"}});
    return page;
}

TEST(BuildFit, LayersBreadthAndHeightAtTheirEdges) {
    // The 10 mm breadth holds exactly 20 turns of 0.5 mm without margins (the triple-insulated
    // secondary), 16 between two margins of 1 mm; the widest layer and both margins take all
    // 10 mm. Tape of 0.25 mm.
    CoreShape core = wideCore;
    core.height = 2.25; // one layer each and three tapes
    struct Case {
        Insulation insulation;
        const char* zNp;
        double perLayer;
        double layers;
        bool fits;
    };
    const Case cases[] = {
        {Insulation::tiw, "20", 20, 1, true},
        {Insulation::tiw, "21", 20, 2, false},
        {Insulation::margin, "16", 16, 1, true},
        {Insulation::margin, "17", 16, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(insulationName(c.insulation)) + " " + c.zNp);
        BuildSettings settings;
        settings.insulation = c.insulation;
        settings.margin = 1;
        settings.tapeLayers = 1;
        settings.tapeThickness = 0.25;
        const PageTexts page = lightSsr(c.zNp);
        const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, core, testWires, settings);
        ASSERT_FALSE(sheet.stop) << sheet.stop->message;
        const WindingBuild& p = sheet.windings[0];
        EXPECT_EQ(p.strands, 1);
        EXPECT_EQ(p.bare, 0.375);
        EXPECT_EQ(p.turnsPerLayer, c.perLayer);
        EXPECT_EQ(p.layers, c.layers);
        EXPECT_EQ(sheet.windings[1].wire->name, c.insulation == Insulation::tiw ? "T0.4" : "0.4");
        const double margin = c.insulation == Insulation::tiw ? 0 : 1;
        EXPECT_EQ(sheet.fit.margin, margin);
        EXPECT_EQ(sheet.fit.usable, 10 - 2 * margin);
        EXPECT_EQ(sheet.fit.heightUsed, 1.75 + c.layers * 0.5);
        EXPECT_EQ(sheet.fit.breadthUsed, c.perLayer * 0.5 + 2 * margin);
        EXPECT_EQ(sheet.fit.fits, c.fits);
        EXPECT_EQ(fired(sheet, "winding-fit"), !c.fits);
    }
}

TEST(BuildFit, MarginsThatLeaveNoTurnAcross) {
    BuildSettings settings;
    settings.margin = 4.9; // 0.2 mm left: not one 0.5 mm turn
    const PageTexts page = lightSsr("20");
    const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
    EXPECT_TRUE(fired(sheet, "turns-across"));
    EXPECT_FALSE(sheet.fit.fits);
    ASSERT_TRUE(sheet.stop); // ceil(N / 0) has no value
    EXPECT_EQ(sheet.stop->field, "layP");
    EXPECT_EQ(sheet.stop->reason, StopReason::divisionByZero);
}

TEST(BuildFit, MarginsWiderThanTheBobbinLeaveNoLossesToEstimate) {
    BuildSettings settings;
    settings.margin = 6; // the margins overlap: turns per layer come out negative
    const PageTexts page = lightSsr("20");
    const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
    EXPECT_TRUE(fired(sheet, "turns-across"));
    // Every step computes, but no winding fits.
    EXPECT_TRUE(sheet.complete);
    EXPECT_FALSE(sheet.fit.fits);
    EXPECT_FALSE(sheet.losses);
    for (const char* id : {"loss-rise", "hot-spot", "thermal-runaway"})
        EXPECT_FALSE(fired(sheet, id)) << id;
}

TEST(BuildFit, NoWireOfTheClassStopsTheBuild) {
    BuildSettings settings;
    settings.enamel = "grade1";
    const PageTexts page = lightSsr("20");
    const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
    ASSERT_TRUE(sheet.stop);
    EXPECT_EQ(sheet.stop->message,
              "no wire of class grade1 in the wire catalogue carries the primary's current");
    EXPECT_FALSE(sheet.complete);
}

// A material of flat temperature factor whose loss the cases scale.
losses::Material flatMaterial(double k) {
    losses::Material m;
    m.name = "Flat";
    m.k = k;
    m.alpha = 1.4;
    m.beta = 2.5;
    m.ct2 = 0;
    m.ct1 = 0;
    m.ct0 = 1;
    m.fMinHz = 20e3;
    m.fMaxHz = 200e3;
    m.bsat100 = 0.39;
    m.basis = "test";
    return m;
}

TEST(BuildLosses, FluxSwingAndTheSettledHotSpot) {
    struct Case {
        const char* zLp;
        double valley; // A: 0 in discontinuous mode
    };
    for (const Case& c : {Case{"2", 0}, Case{"4", 0.05}}) {
        SCOPED_TRACE(c.zLp);
        PageTexts page = lightSsr("20");
        page.set({{"zLp", c.zLp}, {"zBmax", "2500"}, {"Vo", "12"}});
        BuildSettings settings;
        settings.ambient = 25;
        const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
        ASSERT_TRUE(sheet.complete);
        ASSERT_TRUE(sheet.losses && sheet.losses->material);
        const BuildLosses& l = *sheet.losses;
        EXPECT_EQ(l.material->name, "N87");
        EXPECT_DOUBLE_EQ(l.peakFlux, 0.25);
        EXPECT_NEAR(l.deltaB, 0.25 * (0.3 - c.valley) / 0.3, 1e-12);
        // The core loss at the settled hot spot, in W from W/m³ and mm³.
        const double pv =
            losses::coreLossDensity(*l.material, l.deltaB, 54e3, 0.5, value(sheet, "Ds"), l.hotSpot);
        EXPECT_NEAR(l.core, pv * 2500e-9, 1e-3 * l.core);
        EXPECT_GT(l.windings[0], 0);
        EXPECT_GT(l.windings[1], 0);
        EXPECT_NEAR(l.total, l.core + l.windings[0] + l.windings[1] + l.windings[2], 1e-12);
        EXPECT_DOUBLE_EQ(l.rth, losses::thermalResistance(2500));
        EXPECT_NEAR(l.rise, l.total * l.rth, 0.02);
        EXPECT_DOUBLE_EQ(l.hotSpot, 25 + l.rise);
        EXPECT_NEAR(l.share, 100 * l.total / (12 * 0.9), 1e-9);
        EXPECT_NEAR(value(sheet, "Ths"), l.hotSpot, 1e-9);
    }
}

TEST(BuildLosses, ChecksOfTemperatureFrequencyAndSaturation) {
    struct Case {
        const char* what;
        losses::Material material;
        const char* zBmax;
        std::vector<std::string_view> firing;
    };
    losses::Material runaway = flatMaterial(0.05);
    runaway.ct2 = 0.1; // the loss grows with the square of the temperature
    losses::Material narrow = flatMaterial(0.001);
    narrow.fMinHz = 60e3;
    const Case cases[] = {
        {"cool", flatMaterial(0.001), "2500", {}},
        {"hot", flatMaterial(60), "2500", {"loss-rise", "hot-spot"}}, // about 146 °C
        // At once past the 200 °C the model describes, without rounds of growing losses.
        {"past the hottest the thermal model describes",
         flatMaterial(100),
         "2500",
         {"loss-rise", "hot-spot", "thermal-runaway"}},
        {"runaway", runaway, "2500", {"loss-rise", "hot-spot", "thermal-runaway"}},
        {"below the fitted frequencies", narrow, "2500", {"material-frequency"}},
        {"at saturation", flatMaterial(0.001), "3900", {}},
        {"above saturation", flatMaterial(0.001), "3901", {"core-saturation"}},
    };
    const std::string_view lossChecks[] = {"loss-rise", "hot-spot", "thermal-runaway", "material-frequency",
                                           "core-saturation"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageTexts page = lightSsr("20");
        page.set({{"zBmax", c.zBmax}});
        BuildSettings settings;
        settings.material = "Flat";
        settings.materials = std::span(&c.material, 1);
        const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
        ASSERT_TRUE(sheet.complete);
        ASSERT_TRUE(sheet.losses && sheet.losses->material);
        EXPECT_EQ(sheet.losses->runaway, std::ranges::find(c.firing, "thermal-runaway") != c.firing.end());
        for (std::string_view id : lossChecks)
            EXPECT_EQ(fired(sheet, id), std::ranges::find(c.firing, id) != c.firing.end()) << id;
    }
}

// The core's own material unless the settings name another.
TEST(BuildLosses, TheCoresOwnMaterialUnlessOverridden) {
    PageTexts page = lightSsr("20");
    CoreShape core = wideCore;
    core.material = "PC44";
    for (const auto& [chosen, used] :
         {std::pair{"", "PC44"}, std::pair{"N87", "N87"}, std::pair{"3C90", "3C90"}}) {
        SCOPED_TRACE(chosen);
        BuildSettings settings;
        settings.material = chosen;
        const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, core, testWires, settings);
        ASSERT_TRUE(sheet.losses && sheet.losses->material);
        EXPECT_EQ(sheet.losses->material->name, used);
    }
}

TEST(BuildLosses, AMaterialTheCatalogueLacksLeavesThemOut) {
    PageTexts page = lightSsr("20");
    page.set({{"zBmax", "9000"}});
    BuildSettings settings;
    settings.material = "N88";
    const BuildSheet sheet = BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
    ASSERT_TRUE(sheet.losses);
    EXPECT_EQ(sheet.losses->material, nullptr);
    EXPECT_FALSE(fired(sheet, "core-saturation"));
}

TEST(BuildLosses, ATradeOffPointIsTheDesignBuiltWithThatText) {
    // The charger of the README on EPC 25: pressed by hand, and again with Vor typed anew.
    PageTexts start(ssrPage());
    start.set({{"Vo", "5"},
               {"Io", "2"},
               {"Iocp", "2.5"},
               {"Vovp", "6"},
               {"Vf", "0.45"},
               {"ef", "82"},
               {"Vor", "70"},
               {"f", "65"},
               {"Bmax", "3000"},
               {"Krf", "0.6"},
               {"Ae", "46.4"}});
    const CoreShape& core = *findCore(programBuildCatalogues().cores, "EPC 25");
    const auto wires = programBuildCatalogues().wires;
    PageTexts pressed = start;
    pressed.setText(ssrPage().id("Vor"), "90");
    ASSERT_FALSE(ssrPage().chain("design")->run(pressed, dot).stop);
    ASSERT_FALSE(chooseParts(ssrPage(), pressed, dot).stop);
    ASSERT_FALSE(ssrPage().chain("verify")->run(pressed, dot).stop);
    const BuildSheet direct = BuildPlan::of(ssrPage()).build(pressed, dot, core, wires, {});
    const std::optional<BuildSheet> again =
        buildWithText(ssrPage(), start, dot, "Vor", "90", core, wires, {});
    ASSERT_TRUE(again && again->losses && direct.losses);
    EXPECT_EQ(again->texts, direct.texts);
    EXPECT_EQ(again->losses->total, direct.losses->total);
    // Another reflected voltage gives other turns, and so other losses; the start keeps its texts.
    const std::optional<BuildSheet> higher =
        buildWithText(ssrPage(), start, dot, "Vor", "110", core, wires, {});
    ASSERT_TRUE(higher && higher->complete);
    EXPECT_NE(higher->windings[0].turns, direct.windings[0].turns);
    EXPECT_NE(higher->losses->total, direct.losses->total);
    EXPECT_EQ(start.text(ssrPage().id("Vor")), "70");
    // A text the design cannot read gives no build.
    EXPECT_FALSE(buildWithText(ssrPage(), start, dot, "Vor", "x", core, wires, {}));
}

// A design tried on a core fails where a calculation stops or a check of level warning or error
// fires; its texts are those of the page pressed with the core's Ae, the page's own left as they are.
TEST(BuildSearch, ADesignOnACoreSaysWhyItFails) {
    const CoreShape& core = *findCore(programBuildCatalogues().cores, "EPC 25");
    const auto wires = programBuildCatalogues().wires;
    const std::map<std::string, std::string> charger{
        {"Vo", "5"},  {"Io", "2"},   {"Iocp", "2.5"}, {"Vovp", "6"},    {"Vf", "0.45"},
        {"ef", "82"}, {"Vor", "70"}, {"f", "65"},     {"Bmax", "3000"}, {"Krf", "0.6"}};
    const struct {
        std::map<std::string, std::string> set;
        bool wires;
        std::vector<std::string> reasons;
    } cases[] = {
        {charger, true, {}},
        // Each chain stops on the text, worded as the command line says a stop.
        {{{"Vo", "abc"}},
         true,
         {"design stopped at n: the text 'abc' of Vo is not a valid floating point value",
          "choose stopped at Vo: the text 'abc' of Vo is not a valid floating point value",
          "verify stopped at zVor: the text 'abc' of Vo is not a valid floating point value"}},
        // The checks come before the stops.
        {{{"Vo", "abc"}, {"Io", "9"}},
         true,
         {"iocp-io (error): the over-current point Iocp = 6 A is not above the rated current Io = 9 A",
          "design stopped at n: the text 'abc' of Vo is not a valid floating point value",
          "choose stopped at Vo: the text 'abc' of Vo is not a valid floating point value",
          "verify stopped at zVor: the text 'abc' of Vo is not a valid floating point value"}},
        // Checks of the page, errors and warnings alike, then the build's: the build runs where the
        // design ran to its end, so that a search over cores sees what the core changes.
        {{{"Io", "9"}},
         true,
         {"dmax-ccm (warning): the maximum duty cycle Dmax is 0.502304147465438, above 0.5, in continuous "
          "mode "
          "(Krf = 0.52)",
          "iocp-io (error): the over-current point Iocp = 6 A is not above the rated current Io = 9 A",
          "zdmax-ccm (warning): the chosen parts give a maximum duty cycle zDmax of 0.503105590062112, above "
          "0.5, in continuous mode (zKrf = 0.522111356600077)",
          "ziocp-io (error): the chosen parts give an over-current point zIocp of 5.81888469085252 A, not "
          "above the rated current Io = 9 A"}},
        // No wire to wind: the build stops.
        {charger,
         false,
         {"build stopped at dP: no wire of class grade2 in the wire catalogue carries the primary's "
          "current"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.set));
        PageTexts start(ssrPage());
        start.set(c.set);
        const PageTexts before = start;
        const CoreTrial trial = designOnCore(
            ssrPage(), start, dot, core, c.wires ? wires : std::span<const WireSize>(), {}, CheckOptions{});
        if (c.set == std::map<std::string, std::string>{{"Io", "9"}}) {
            ASSERT_GT(trial.reasons.size(), c.reasons.size());
            EXPECT_EQ(std::vector(trial.reasons.begin(), trial.reasons.begin() + std::ssize(c.reasons)),
                      c.reasons);
            EXPECT_FALSE(trial.sheet.core); // the page fails: the dialog shows the page's own parts
        } else {
            EXPECT_EQ(trial.reasons, c.reasons);
        }
        PageTexts pressed = start;
        pressed.setText(ssrPage().id("Ae"), writeNumber(core.Ae, dot));
        ssrPage().chain("design")->run(pressed, dot);
        chooseParts(ssrPage(), pressed, dot);
        ssrPage().chain("verify")->run(pressed, dot);
        for (std::size_t i = 0; i < ssrPage().fields.size(); ++i)
            EXPECT_EQ(trial.texts[i], pressed.text(static_cast<FieldId>(i))) << ssrPage().fields[i].name;
        EXPECT_EQ(start.text(ssrPage().id("Ae")), before.text(ssrPage().id("Ae")));
    }
}

// The one rule of passing and the one wording of why not, for the command line and the window
// alike: a note passes; the failing checks in their order, then each stop as its sentence.
TEST(BuildSearch, ANotePassesAndTheFailingChecksComeBeforeTheStops) {
    const std::vector<FiredCheck> fired{
        {nullptr, "strand-skin", CheckLevel::note, {}, "a strand is thicker than twice the skin depth", {}},
        {nullptr, "winding-fit", CheckLevel::error, {}, "the windings do not fit", {}},
        {nullptr, "core-loss", CheckLevel::warning, {}, "the core runs hot", {}}};
    const std::vector<Stop> stops{
        {buildWord, "layS", StopReason::divisionByZero, "division by zero", {}, {}},
        {"design", "n", StopReason::unreadable, "'abc' is not a valid floating point value", "Vo", "abc"}};
    const std::span<const FiredCheck> note(fired.data(), 1);
    EXPECT_TRUE(passes(note, {}));
    EXPECT_TRUE(failureReasons(note, {}).empty());
    EXPECT_FALSE(passes(note, std::span(stops).first(1)));
    EXPECT_FALSE(passes(std::span(fired).last(1), {}));
    EXPECT_EQ(failureReasons(fired, stops),
              (std::vector<std::string>{
                  "winding-fit (error): the windings do not fit", "core-loss (warning): the core runs hot",
                  "build stopped at layS: division by zero",
                  "design stopped at n: the text 'abc' of Vo is not a valid floating point value"}));
}

// The search over cores with a fake design: a condition that fails on every core is reported
// once and no longer disqualifies; one that fails on some cores still does; a core that passes
// outright is chosen as before, the shared conditions counted against the smaller ones.
TEST(BuildSearch, WhatEveryCoreSharesIsReportedOnceAndDoesNotDisqualify) {
    std::vector<CoreShape> cores(3);
    for (std::size_t i = 0; i < cores.size(); ++i) {
        cores[i].name = std::string(1, static_cast<char>('C' - i)); // C, B, A: A is the smallest
        cores[i].Ve = 100.0 * static_cast<double>(3 - i);
    }
    using Fails = std::map<std::string, std::vector<std::string>>; // core: its conditions
    const struct {
        const char* what;
        Fails fails;
        std::string chosen; // empty: none
        std::vector<std::vector<std::string>> tried;
        std::vector<std::string> unchanged;
    } cases[] = {
        {"every core passes", {}, "A", {{}}, {}},
        {"one passes outright", {{"A", {"vor", "fit"}}, {"C", {"vor"}}}, "B", {{"vor A", "fit A"}, {}}, {}},
        {"vor on every core",
         {{"A", {"vor", "fit"}}, {"B", {"vor"}}, {"C", {"vor", "gap"}}},
         "B",
         {{"fit A"}, {}},
         {"vor B"}},
        {"vor on every core, each core fails otherwise",
         {{"A", {"vor", "fit"}}, {"B", {"gap", "vor"}}, {"C", {"vor", "hot"}}},
         "",
         {{"fit A"}, {"gap B"}, {"hot C"}},
         {"vor A"}},
        {"nothing on every core",
         {{"A", {"vor", "fit"}}, {"B", {"fit"}}, {"C", {"gap"}}},
         "",
         {{"vor A", "fit A"}, {"fit B"}, {"gap C"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CoreSearch search = searchCores(cores, [&](const CoreShape& core) {
            std::vector<FailureReason> reasons;
            if (const auto it = c.fails.find(core.name); it != c.fails.end())
                for (const std::string& condition : it->second)
                    reasons.push_back({condition, condition + " " + core.name});
            return reasons;
        });
        EXPECT_EQ(search.chosen ? search.chosen->name : "", c.chosen);
        ASSERT_EQ(search.tried.size(), c.tried.size());
        for (std::size_t i = 0; i < c.tried.size(); ++i) {
            EXPECT_EQ(search.tried[i].core->name, std::string(1, static_cast<char>('A' + i)));
            EXPECT_EQ(search.tried[i].reasons, c.tried[i]);
        }
        EXPECT_EQ(search.unchanged, c.unchanged);
    }
}

// The reasons worded for a person: a stop names what it computed, not the step; a winding on
// which not one turn fits has no negative count; a runaway point leaves out its temperatures; the
// same check at the build's points is one condition.
TEST(BuildSearch, TheReasonsAreWordedForAPerson) {
    BuildSheet sheet;
    for (const WindingKind& w : windingKinds())
        sheet.windings.push_back({.role = w.role, .name = w.name, .turnsField = w.turns});
    sheet.windings[0].turnsPerLayer = -6;
    sheet.windings[1].turnsPerLayer = 0;
    sheet.windings[2].turnsPerLayer = 3;
    sheet.fit.usable = -1.7;
    const auto fired = [](std::string_view id, std::string message) {
        return FiredCheck{nullptr, id, CheckLevel::error, {}, std::move(message), {}};
    };
    const std::vector<FiredCheck> checks{
        fired("turns-across", "not one turn fits across Bu = -1.7 mm (turns per layer -6, 0, 3)"),
        fired("build-continuous", "D + Ds is 0.6 + 0.45"),
        fired("low-line-hot-spot", "at low line, the hot spot reaches 4342 °C"),
        fired("low-line-thermal-runaway",
              "at low line, thermal runaway: the hot spot keeps rising (4342 °C)"),
        fired("low-line-continuous", "at low line D + Ds is 0.6 + 0.48"),
        fired("hot-spot", "the hot spot reaches 140 °C"),
    };
    const std::vector<Stop> stops{
        {buildWord, "layS", StopReason::divisionByZero, "division by zero", {}, {}}};
    const std::vector<FailureReason> expected{
        {"turns-across", "turns-across (error): not one turn of the primary or the secondary fits across the "
                         "bobbin: its margins take the whole breadth"},
        {"continuous", "build-continuous (error): D + Ds is 0.6 + 0.45"},
        {"thermal-runaway",
         "low-line-thermal-runaway (error): at low line, thermal runaway: the hot spot keeps "
         "rising as the losses grow with the temperature"},
        {"continuous", "low-line-continuous (error): at low line D + Ds is 0.6 + 0.48"},
        {"hot-spot", "hot-spot (error): the hot spot reaches 140 °C"},
        {"stop build layS", "the build could not compute the layers of the secondary: division by zero"},
    };
    EXPECT_EQ(designFailures(ssrPage(), checks, stops, &sheet), expected);
    sheet.fit.usable = 0.3;
    EXPECT_EQ(designFailures(ssrPage(), std::span(checks).first(1), {}, &sheet).front().text,
              "turns-across (error): not one turn of the primary or the secondary fits across the usable "
              "breadth of the bobbin, 0.3 mm between the margins");

    // A point whose hot spot passed what the thermal model describes says so, a point that kept
    // rising below it says that; a copper fill above 1 says how many winding areas it needs.
    sheet.fit.fill = 36.7149;
    BuildLosses past;
    past.runaway = true;
    past.hotSpot = 125028;
    BuildLosses rising = past;
    rising.hotSpot = 180;
    sheet.losses = past;
    sheet.operatingPoints.push_back({.name = "low line", .losses = rising});
    sheet.operatingPoints.push_back({.name = "high line", .losses = past});
    const auto reasonOf = [&](std::string_view id, CheckLevel level) {
        const std::vector<FiredCheck> one{{nullptr, id, level, {}, "the message as the check words it", {}}};
        return designFailures(ssrPage(), one, {}, &sheet).front().text;
    };
    const struct {
        std::string_view id;
        CheckLevel level;
        std::string reason;
    } cases[] = {
        {"thermal-runaway", CheckLevel::error,
         "thermal-runaway (error): thermal runaway: the hot spot passes 200 °C, past which the thermal model "
         "does not hold"},
        {"low-line-thermal-runaway", CheckLevel::error,
         "low-line-thermal-runaway (error): at low line, thermal runaway: the hot spot keeps rising as the "
         "losses grow with the temperature"},
        {"high-line-thermal-runaway", CheckLevel::error,
         "high-line-thermal-runaway (error): at high line, thermal runaway: the hot spot passes 200 °C, past "
         "which the thermal model does not hold"},
        {"fill-factor", CheckLevel::warning,
         "fill-factor (warning): the windings' copper alone needs 36.71 times the bobbin's winding area: "
         "they "
         "cannot fit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reasonOf(c.id, c.level), c.reason);
    sheet.fit.fill = 0.9;
    EXPECT_EQ(reasonOf("fill-factor", CheckLevel::warning),
              "fill-factor (warning): the message as the check words it");
}

// Each named chain is the one that works out its quantities: a place taken from the wrong push
// would run the wrong steps.
TEST(BuildPlanChains, EachNameIsTheChainOfItsQuantities) {
    for (const PageSpec* page : {&ssrPage(), &psrPage()}) {
        SCOPED_TRACE(std::string(page->key));
        const BuildPlan& plan = BuildPlan::of(*page);
        const PlanChains& c = plan.chainsByName();
        ASSERT_TRUE(c.mains && c.points && c.fringing && c.clamp);
        struct Named {
            std::size_t place;
            std::string_view writes, reads;
        };
        // In the order the plan pushes them, so that no two names share a place.
        const Named named[] = {{c.currents, "dnP", "Iprms"}, {c.fit, "H", "hP"},
                               {c.losses, "Fr1P", "layP"},   {*c.mains, "VMINsq", "Pin"},
                               {*c.points, "Rg", "Rreq"},    {*c.fringing, "Rgap", "F"},
                               {c.splitFit, "H", "hP1"},     {c.splitLosses, "Fr1P", "Fr1P1"},
                               {c.leakage, "Llk", "hP"},     {c.splitLeakage, "Llk", "hP1"},
                               {*c.clamp, "Vclamp", "kc"}};
        std::size_t last = 0;
        for (const Named& n : named) {
            SCOPED_TRACE(std::string(n.writes) + " from " + std::string(n.reads));
            ASSERT_LT(n.place, plan.chains().size());
            if (n.place != c.currents) {
                EXPECT_GT(n.place, last);
            }
            last = n.place;
            const ResolvedChain& chain = plan.chains()[n.place];
            const auto index = chain.stepWriting(plan.sheet().id(n.writes));
            ASSERT_TRUE(index);
            const bool reads = std::ranges::any_of(chain.chain().steps, [&](const Step& st) {
                return std::ranges::find(st.operands, n.reads) != st.operands.end();
            });
            EXPECT_TRUE(reads);
        }
    }
}

TEST(BuildLosses, TheExplainedFormulasGiveTheEstimatesNumbers) {
    // Each loss formula evaluated from the texts the explanation shows gives the text it shows,
    // on both pages and in both arrangements, so what is printed is what was computed: once by the
    // step, and once as a reader evaluates the printed formula with the printed numbers.
    for (const PageSpec* page : {&ssrPage(), &psrPage()})
        for (const Arrangement arrangement : {Arrangement::ps, Arrangement::psp}) {
            SCOPED_TRACE(std::string(page->key) + " " + std::string(arrangementName(arrangement)));
            PageTexts start(*page);
            for (const char* word : {"design", "verify"})
                ASSERT_FALSE(page->chain(word)->run(start, dot).stop);
            const BuildPlan& plan = BuildPlan::of(*page);
            const BuildCatalogues& parts = programBuildCatalogues();
            BuildSettings settings;
            settings.arrangement = arrangement;
            const BuildSheet sheet =
                plan.build(start, dot, *findCore(parts.cores, "ETD 39"), parts.wires, settings);
            ASSERT_TRUE(sheet.complete) << (sheet.stop ? sheet.stop->message : "");
            ASSERT_TRUE(sheet.losses && sheet.losses->material);
            PageTexts shown(plan.sheet());
            std::map<std::string, double> printed;
            for (const auto& [name, text] : sheet.texts) {
                shown.setText(plan.sheet().id(name), text);
                printed[std::string(name)] = parseNumber(text, dot).value;
            }
            // The loss estimate's chain is the one that explains Pv.
            const auto pv = std::ranges::find_if(sheet.explanations, [&](const StepExplanation& e) {
                return plan.sheet().field(e.field).name == "Pv";
            });
            ASSERT_NE(pv, sheet.explanations.end());
            const auto chain = std::ranges::find_if(plan.chains(), [&](const ResolvedChain& c) {
                return std::ranges::any_of(c.chain().steps, [&](const Step& st) { return &st == pv->step; });
            });
            ASSERT_NE(chain, plan.chains().end());
            const PlanChains& named = plan.chainsByName();
            EXPECT_EQ(&*chain,
                      &plan.chains()[arrangement == Arrangement::psp ? named.splitLosses : named.losses]);
            const ResolvedChain& formulas = *chain;
            std::size_t explained = 0;
            for (const StepExplanation& e : sheet.explanations) {
                const auto index = formulas.stepWriting(e.field);
                if (!index || e.step != &formulas.chain().steps[*index])
                    continue;
                ++explained;
                const std::string_view name = plan.sheet().field(e.field).name;
                ASSERT_TRUE(e.text) << name;
                EXPECT_EQ(*e.text, shown.text(e.field)) << name;
                const ResolvedChain::Evaluation v = formulas.evaluate(*index, shown, dot);
                ASSERT_FALSE(v.stop) << name << ": " << v.stop->message;
                const double want = value(sheet, name);
                EXPECT_NEAR(v.value, want, 1e-9 * std::fabs(want)) << name << " = " << e.formula();
                const long double read = testing::FormulaReader(e.formula(), printed).value();
                EXPECT_NEAR(static_cast<double>(read), want, 1e-9 * std::fabs(want))
                    << name << " = " << e.formula();
            }
            EXPECT_EQ(explained, formulas.size());
            EXPECT_EQ(value(sheet, "Ploss"), std::stod(writeNumber(sheet.losses->total, dot)));
            EXPECT_NEAR(value(sheet, "Ths"), value(sheet, "Ta") + value(sheet, "Ploss") * value(sheet, "Rth"),
                        1e-9);
        }
}

} // namespace
} // namespace varnesk
