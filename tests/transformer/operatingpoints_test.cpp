// The input range's operating points against their formulas evaluated independently, at the mode
// boundary, at the bus valley's limit, and the gap the core needs against a value worked by hand;
// the stage that works them out, and the transformer built without one.

#include "buildfixture.h"
#include "flyback/stage.h"
#include "transformer/buildsheet.h"
#include "transformer/inputrange.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace varnesk {
namespace {

using namespace buildfixture;
using Real = long double;

// What the formulas give for one design, from the same inputs the sheet reads.
struct Inputs {
    Real vacMin, vacMax, vo, io, vf, efficiency, zNp, zNs, zLp, fkHz, zIpeak;
    Real z = 0.5, fL = 50, tC = 0.003;
};

struct Expected {
    bool continuous;
    Real Ipk, Iv, D, Ds, Iprms, Isrms, Icrms, Bpk, dB, f;
};

Real transformerPower(const Inputs& in) {
    const Real po = in.vo * in.io, eta = in.efficiency / 100;
    return po * (in.z * (1 - eta) + eta) / eta;
}

Real valley(const Inputs& in) {
    const Real po = in.vo * in.io, pin = po / (in.efficiency / 100), cin = 3e-6L * po;
    return std::sqrt(2 * in.vacMin * in.vacMin - 2 * pin * (1 / (2 * in.fL) - in.tC) / cin);
}

Expected expected(const Inputs& in, Real v, bool primarySide, Real ae) {
    const Real pt = transformerPower(in), n = in.zNp / in.zNs, vr = n * (in.vo + in.vf), lp = in.zLp / 1000;
    Expected e{};
    if (primarySide) {
        e.Ipk = in.zIpeak;
        e.f = 2 * pt / (lp * e.Ipk * e.Ipk);
        e.D = lp * e.Ipk * e.f / v;
        e.Ds = lp * e.Ipk * e.f / vr;
        // The on-time and the demagnetisation filling more than the period leave no time at zero.
        e.continuous = e.D + e.Ds > 1;
    } else {
        e.f = in.fkHz * 1000;
        const Real ib = v * vr / ((v + vr) * lp * e.f);
        e.continuous = pt > lp * e.f * ib * ib / 2;
        if (!e.continuous) {
            e.Ipk = std::sqrt(2 * pt / (lp * e.f));
            e.D = lp * e.Ipk * e.f / v;
            e.Ds = lp * e.Ipk * e.f / vr;
        } else {
            e.D = vr / (v + vr);
            const Real dI = v * e.D / (lp * e.f);
            e.Ipk = pt / (v * e.D) + dI / 2;
            e.Iv = e.Ipk - dI;
            e.Ds = 1 - e.D;
        }
    }
    e.Iprms = std::sqrt(e.D * (e.Ipk * e.Ipk + e.Ipk * e.Iv + e.Iv * e.Iv) / 3);
    const Real isp = n * e.Ipk, isv = n * e.Iv;
    e.Isrms = std::sqrt(e.Ds * (isp * isp + isp * isv + isv * isv) / 3);
    e.Icrms = std::sqrt(std::max(0.0L, e.Isrms * e.Isrms - in.io * in.io));
    e.Bpk = lp * e.Ipk / (in.zNp * ae * 1e-6L);
    e.dB = lp * (e.Ipk - e.Iv) / (in.zNp * ae * 1e-6L);
    return e;
}

// Each step hands on a 15-digit text, so the sheet agrees with the formulas to about 1e-12 a step.
void expectClose(double got, Real want, const char* what) {
    EXPECT_NEAR(got, static_cast<double>(want), 1e-10 * std::max(1.0L, std::fabs(want))) << what;
}

void expectPoint(const OperatingPoint& p, const Expected& e) {
    SCOPED_TRACE(std::string(p.name));
    EXPECT_EQ(p.continuous, e.continuous);
    expectClose(p.frequency, e.f, "f");
    expectClose(p.Ipk, e.Ipk, "Ipk");
    expectClose(p.Iv, e.Iv, "Iv");
    expectClose(p.D, e.D, "D");
    expectClose(p.Ds, e.Ds, "Ds");
    expectClose(p.Iprms, e.Iprms, "Iprms");
    expectClose(p.Isrms, e.Isrms, "Isrms");
    expectClose(p.Icrms, e.Icrms, "Icrms");
    expectClose(p.Bpk, e.Bpk, "Bpk");
    expectClose(p.dB, e.dB, "dB");
}

// The material's fit by hand: the iGSE with ki from k, Ve in mm³, the temperature factor at T.
Real coreLoss(const losses::Material& m, Real dB, Real f, Real D, Real Ds, Real T, Real ve) {
    const Real pi = 3.141592653589793238L, a = m.alpha;
    const Real integral = 2 * std::sqrt(pi) * std::tgamma((a + 1) / 2) / std::tgamma(a / 2 + 1);
    const Real ki = m.k / (std::pow(2 * pi, a - 1) * std::pow(2.0L, m.beta - a) * integral);
    const Real kT = m.ct2 * T * T - m.ct1 * T + m.ct0;
    return ki * std::pow(dB, Real(m.beta)) * std::pow(f, a) * (std::pow(D, 1 - a) + std::pow(Ds, 1 - a)) *
           kT * ve * 1e-9L;
}

// A point's losses from its own swing and frequency, and the hot spot they give through the
// thermal resistance 53 × (Ve in cm³)^(−0.54) K/W.
void expectLosses(const OperatingPoint& p, const Expected& e, Real ve) {
    SCOPED_TRACE(std::string(p.name));
    ASSERT_TRUE(p.losses && p.losses->material);
    const BuildLosses& l = *p.losses;
    expectClose(l.deltaB, e.dB, "losses' dB");
    expectClose(l.peakFlux, e.Bpk, "losses' Bpk");
    // The loss is worked at the hot spot of the round before the last, within 0.01 K of it.
    const Real core = coreLoss(*l.material, e.dB, e.f, e.D, e.Ds, l.hotSpot, ve);
    EXPECT_NEAR(l.core, static_cast<double>(core), 1e-3 * static_cast<double>(core)) << "core loss";
    const Real rth = 53 * std::pow(ve / 1000, -0.54L);
    EXPECT_NEAR(l.hotSpot, static_cast<double>(l.ambient + l.total * rth), 1e-9 * l.hotSpot) << "hot spot";
}

std::string textOf(Real v) {
    return writeNumber(static_cast<double>(v), dot);
}

// Without margins, so that every winding of the grid fits the test core's narrow bobbin.
BuildSettings noMargins() {
    BuildSettings settings;
    settings.insulation = Insulation::tiw;
    return settings;
}

BuildSheet buildSsr(const Inputs& in, const BuildSettings& settings = noMargins()) {
    PageTexts page(ssrPage());
    page.set({{"Vacmin", textOf(in.vacMin)},
              {"Vacmax", textOf(in.vacMax)},
              {"Vo", textOf(in.vo)},
              {"Io", textOf(in.io)},
              {"Vf", textOf(in.vf)},
              {"ef", textOf(in.efficiency)},
              {"zNp", textOf(in.zNp)},
              {"zNs", textOf(in.zNs)},
              {"zNf", "6"},
              {"zLp", textOf(in.zLp)},
              {"f", textOf(in.fkHz)},
              {"zIpeak", "1"},
              {"zDmax", "0.5"}});
    return BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
}

TEST(OperatingPoints, SecondarySideAcrossAGridOfDesigns) {
    int continuous = 0, discontinuous = 0, layered = 0, plain = 0;
    for (Real zLp : {0.4L, 1.0L, 2.5L, 6.0L})
        for (Real vo : {5.0L, 24.0L})
            for (Real io : {1.0L, 2.5L})
                for (Real vacMin : {85.0L, 176.0L}) {
                    const Inputs in{vacMin, 265, vo, io, 0.5, 85, 40, vo > 10 ? 10.0L : 4.0L, zLp, 65, 0};
                    SCOPED_TRACE(textOf(zLp) + " mH, " + textOf(vo) + " V " + textOf(io) + " A, " +
                                 textOf(vacMin) + " V AC");
                    const BuildSheet sheet = buildSsr(in);
                    ASSERT_FALSE(sheet.stop) << sheet.stop->message;
                    ASSERT_EQ(sheet.operatingPoints.size(), 2u);
                    const Real buses[2] = {valley(in), std::sqrt(2.0L) * in.vacMax};
                    for (std::size_t k = 0; k < 2; ++k) {
                        expectClose(sheet.operatingPoints[k].bus, buses[k], "bus");
                        const Expected e = expected(in, buses[k], false, wideCore.Ae);
                        expectPoint(sheet.operatingPoints[k], e);
                        expectLosses(sheet.operatingPoints[k], e, wideCore.Ve);
                        (e.continuous ? continuous : discontinuous)++;
                    }
                    // A winding that loses more than twice its DC loss is named.
                    bool proximity = false;
                    for (const char* w : {"P", "S", "A"}) {
                        const std::string k(w);
                        const double rms = value(sheet, k == "P" ? "Iprms" : k == "S" ? "Isrms" : "Iarms");
                        proximity =
                            proximity || value(sheet, "Pw" + k) > 2 * value(sheet, "Rdc" + k) * rms * rms;
                    }
                    EXPECT_EQ(fired(sheet, "winding-proximity"), proximity);
                    (proximity ? layered : plain)++;
                    // The worst point is the one of the hottest hot spot, each hot spot checked above
                    // against the point's own losses.
                    ASSERT_TRUE(sheet.worst);
                    const auto& p = sheet.operatingPoints;
                    EXPECT_EQ(p[*sheet.worst].losses->hotSpot,
                              std::max(p[0].losses->hotSpot, p[1].losses->hotSpot));
                }
    // The grid holds both modes.
    EXPECT_GT(continuous, 0);
    EXPECT_GT(discontinuous, 0);
    EXPECT_GT(layered, 0);
    EXPECT_GT(plain, 0);
}

TEST(OperatingPoints, AtTheBoundaryBothModesGiveTheSamePoint) {
    // The inductance that puts the high-line point exactly at the boundary peak:
    // Pt = ½ Lp f Ib² with Ib = V Vr / ((V + Vr) Lp f).
    Inputs in{90, 265, 12, 2, 0.5, 85, 40, 5, 0, 65, 0};
    const Real v = std::sqrt(2.0L) * in.vacMax, vr = in.zNp / in.zNs * (in.vo + in.vf), f = 65000;
    const Real lp = v * v * vr * vr / (2 * f * transformerPower(in) * (v + vr) * (v + vr));
    in.zLp = lp * 1000;
    const BuildSheet sheet = buildSsr(in);
    ASSERT_FALSE(sheet.stop) << sheet.stop->message;
    const OperatingPoint& high = sheet.operatingPoints[1];
    const Real ib = v * vr / ((v + vr) * lp * f);
    // Whichever side of the boundary the texts' rounding leaves it, the point is the boundary's.
    EXPECT_NEAR(high.Ipk, static_cast<double>(ib), 1e-9 * static_cast<double>(ib));
    EXPECT_NEAR(high.Iv, 0, 1e-9 * static_cast<double>(ib));
    EXPECT_NEAR(high.D, static_cast<double>(vr / (v + vr)), 1e-9);
    EXPECT_NEAR(high.D + high.Ds, 1, 1e-9);
}

TEST(OperatingPoints, PrimarySideRunsAtTheFrequencyThatPassesThePower) {
    // zIpeak 0.3 A: D + Ds = 2 Pt / Ipk × (1 / V + 1 / Vr) is above 1 at the valley only.
    PageTexts page(psrPage());
    const Inputs in{85, 265, 10, 1, 0, 80, 40, 4, 2, 0, 0.3};
    page.set({{"ACVmin", "85"},
              {"ACVmax", "265"},
              {"Vo", "10"},
              {"Io", "1"},
              {"zIo", "1"},
              {"Vf", "0"},
              {"efficiency", "80"},
              {"zNp", "40"},
              {"zNs", "4"},
              {"zNf", "6"},
              {"zLp", "2"},
              {"zf", "65"},
              {"zIpeak", "0.3"},
              {"zBm", "2000"}});
    const BuildSheet sheet = BuildPlan::of(psrPage()).build(page, dot, wideCore, testWires, noMargins());
    ASSERT_FALSE(sheet.stop) << sheet.stop->message;
    const Real buses[2] = {valley(in), std::sqrt(2.0L) * in.vacMax};
    for (std::size_t k = 0; k < 2; ++k)
        expectPoint(sheet.operatingPoints[k], expected(in, buses[k], true, wideCore.Ae));
    EXPECT_GT(sheet.operatingPoints[0].D + sheet.operatingPoints[0].Ds, 1);
    EXPECT_TRUE(fired(sheet, "low-line-continuous"));
    EXPECT_FALSE(fired(sheet, "high-line-continuous"));
    const auto message = std::ranges::find(sheet.checks, "low-line-continuous", &FiredCheck::id)->message;
    EXPECT_NE(message.find("low line"), std::string::npos) << message;
}

TEST(OperatingPoints, TheTemperatureChecksJudgeEachPointAndNameIt) {
    BuildSettings hot = noMargins();
    hot.ambient = 129.9;
    const BuildSheet sheet = buildSsr({90, 265, 12, 2, 0.5, 85, 40, 5, 1, 65, 0}, hot);
    ASSERT_EQ(sheet.operatingPoints.size(), 2u);
    for (const char* id : {"low-line-hot-spot", "high-line-hot-spot"}) {
        const auto found = std::ranges::find(sheet.checks, std::string_view(id), &FiredCheck::id);
        ASSERT_NE(found, sheet.checks.end()) << id;
        EXPECT_TRUE(found->message.starts_with(id[0] == 'l' ? "at low line, " : "at high line, "))
            << found->message;
        EXPECT_EQ(found->level, CheckLevel::error);
    }
    EXPECT_FALSE(fired(buildSsr({90, 265, 12, 2, 0.5, 85, 40, 5, 1, 65, 0}), "low-line-hot-spot"));

    // The limits are the build's settings: just below a point's rise and hot spot, both checks fire
    // and say the limit; just above, neither.
    const BuildSheet cool = buildSsr({90, 265, 12, 2, 0.5, 85, 40, 5, 1, 65, 0});
    const BuildLosses& low = *cool.operatingPoints[0].losses;
    for (const double step : {-1e-6, 1e-6}) {
        BuildSettings limits = noMargins();
        limits.riseLimit = low.rise + step;
        limits.hotSpotLimit = low.hotSpot + step;
        const BuildSheet sheet = buildSsr({90, 265, 12, 2, 0.5, 85, 40, 5, 1, 65, 0}, limits);
        for (const char* id : {"low-line-loss-rise", "low-line-hot-spot"}) {
            const auto found = std::ranges::find(sheet.checks, std::string_view(id), &FiredCheck::id);
            ASSERT_EQ(found != sheet.checks.end(), step < 0) << id << " " << step;
            if (found != sheet.checks.end()) {
                EXPECT_NE(found->message.find(
                              writeNumber(id[9] == 'l' ? limits.riseLimit : limits.hotSpotLimit, dot)),
                          std::string::npos)
                    << found->message;
            }
        }
    }
}

TEST(OperatingPoints, TheBusValleyStopsTheBuildWhereTheCapacitorCannotHoldIt) {
    // fL = 0.5 Hz, tC = 0 and Cin = 1 F make the radicand 2 × 10² − 2 × 100 W × 1 s / 1 F exactly.
    struct Case {
        double cin;
        bool stops;
    };
    for (const Case c : {Case{1e6, true}, Case{0.9e6, true}, Case{1.25e6, false}}) {
        SCOPED_TRACE(c.cin);
        BuildSettings settings = noMargins();
        settings.mainsFrequency = 0.5;
        settings.conductionTime = 0;
        settings.bulkCapacitance = c.cin;
        const BuildSheet sheet = buildSsr({10, 265, 50, 2, 0, 100, 40, 4, 1, 65, 0}, settings);
        EXPECT_EQ(sheet.stop.has_value(), c.stops);
        if (c.stops) {
            EXPECT_EQ(sheet.stop->field, "VMIN");
            EXPECT_NE(sheet.stop->message.find("bulk capacitance"), std::string::npos) << sheet.stop->message;
            EXPECT_TRUE(sheet.operatingPoints.empty());
        } else {
            EXPECT_DOUBLE_EQ(sheet.operatingPoints[0].bus, std::sqrt(200 - 200 / 1.25));
        }
    }
}

TEST(OperatingPoints, TheGapTheCoreNeedsWithItsFringing) {
    // 40 turns, 1 mH on the test core (Ae 50 mm², AL 2000 nH, winding breadth 10 mm): the gap must
    // add 1.1e6 1/H; lg / (μ0 Ae F(lg)) = 1.1e6 gives 0.0731257546191868 mm, worked out apart.
    const BuildSheet sheet = buildSsr({90, 265, 12, 1, 0.5, 85, 40, 5, 1, 65, 0});
    ASSERT_TRUE(sheet.gap && sheet.gap->found);
    EXPECT_NEAR(sheet.gap->length, 0.0731257546191868, 1e-9 * 0.0731257546191868);
    EXPECT_NEAR(value(sheet, "Rgap"), 1.1e6, 1e-9 * 1.1e6);
    EXPECT_EQ(sheet.gap->AL, 2000);
    EXPECT_TRUE(fired(sheet, "gap-page")); // the page's zLg is 0 here

    // 10 turns on the same core give at most its own 2000 nH × 10² = 0.2 mH: no gap reaches 0.3 mH.
    Inputs few{90, 265, 12, 1, 0.5, 85, 10, 2, 0.3, 65, 0};
    const BuildSheet ungapped = buildSsr(few);
    ASSERT_TRUE(ungapped.gap);
    EXPECT_FALSE(ungapped.gap->found);
    EXPECT_TRUE(fired(ungapped, "gap-core"));
}

TEST(OperatingPoints, EachInputRangeRowShowsTheQuantityItsLabelNames) {
    // A continuous low line keeps the valley, the swing and the peak flux apart.
    const BuildSheet sheet = buildSsr({90, 265, 12, 2, 0.5, 85, 40, 5, 1, 65, 0});
    ASSERT_TRUE(sheet.operatingPoints[0].continuous);
    using Of = std::function<double(const OperatingPoint&)>;
    const auto field = [](double OperatingPoint::*f) {
        return Of([f](const OperatingPoint& p) { return p.*f; });
    };
    const auto loss = [](double BuildLosses::*f) {
        return Of([f](const OperatingPoint& p) { return *p.losses.*f; });
    };
    const auto winding = [](std::size_t k) {
        return Of([k](const OperatingPoint& p) { return p.losses->windings[k]; });
    };
    const std::map<std::string, Of> named{
        {"bus V", field(&OperatingPoint::bus)},
        {"frequency Hz", field(&OperatingPoint::frequency)},
        {"D", field(&OperatingPoint::D)},
        {"Ds", field(&OperatingPoint::Ds)},
        {"peak A", field(&OperatingPoint::Ipk)},
        {"valley A", field(&OperatingPoint::Iv)},
        {"primary RMS A", field(&OperatingPoint::Iprms)},
        {"secondary RMS A", field(&OperatingPoint::Isrms)},
        {"ripple A", field(&OperatingPoint::Icrms)},
        {"peak flux T", field(&OperatingPoint::Bpk)},
        {"flux swing T", field(&OperatingPoint::dB)},
        {"core loss W", loss(&BuildLosses::core)},
        {"primary loss W", winding(0)},
        {"secondary loss W", winding(1)},
        {"auxiliary loss W", winding(2)},
        {"total loss W", loss(&BuildLosses::total)},
        {"rise K", loss(&BuildLosses::rise)},
        {"hot spot °C", loss(&BuildLosses::hotSpot)},
    };
    const std::vector<InputRangeRow> rows = inputRangeRows(sheet);
    ASSERT_EQ(rows.size(), named.size() + 1); // and the mode
    for (const InputRangeRow& r : rows) {
        SCOPED_TRACE(r.label);
        ASSERT_EQ(r.cells.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const OperatingPoint& p = sheet.operatingPoints[k];
            if (r.label == "mode") {
                EXPECT_EQ(r.cells[k].word, p.continuous ? "continuous" : "discontinuous");
                continue;
            }
            ASSERT_TRUE(named.contains(r.label));
            ASSERT_TRUE(r.cells[k].number);
            EXPECT_EQ(*r.cells[k].number, named.at(r.label)(p)) << p.name;
        }
    }
}

TEST(OperatingPoints, AGapBelowTheToleranceOfGrindingIsAWarning) {
    // The inductance that makes 40 turns on the test core (Ae 50 mm², AL 2000 nH, breadth 10 mm) need
    // the gap lg: N² / Lp = 1 / AL + lg / (μ0 Ae F(lg)), F = 1 + lg / √Ae × ln(2G / lg).
    constexpr Real pi = 3.141592653589793238L, mu0 = 4e-7L * pi;
    const auto inductanceFor = [&](Real lg) {
        const Real f = 1 + lg / std::sqrt(50.0L) * std::log(2 * 10 / lg);
        const Real rg = lg / 1000 / (mu0 * 50e-6L * f);
        return 40 * 40 / (1 / 2000e-9L + rg) * 1000; // mH
    };
    struct Case {
        Real lg;
        bool warns;
    };
    for (const Case c : {Case{0.0499, true}, Case{0.0501, false}, Case{0.004, true}, Case{0.2, false}}) {
        SCOPED_TRACE(textOf(c.lg) + " mm");
        const BuildSheet sheet = buildSsr({90, 265, 12, 1, 0.5, 85, 40, 5, inductanceFor(c.lg), 65, 0});
        ASSERT_TRUE(sheet.gap && sheet.gap->found);
        EXPECT_NEAR(sheet.gap->length, static_cast<double>(c.lg), 1e-6);
        EXPECT_EQ(fired(sheet, "gap-small"), c.warns);
    }
}

TEST(OperatingPoints, ThePagesRunTheFlybackStageAndAPlanWithoutOneBuildsTheTransformerAlone) {
    for (const PageSpec* page : {&ssrPage(), &psrPage()})
        EXPECT_EQ(BuildPlan::of(*page).stage(), &flybackStage()) << page->key;

    const BuildSheet full = buildCharger("40", {});
    ASSERT_TRUE(full.complete && full.leakage && full.clamp);
    ASSERT_FALSE(full.operatingPoints.empty());

    const BuildPlan& bare = BuildPlan::of(ssrPage(), nullptr);
    EXPECT_EQ(bare.stage(), nullptr);
    const PlanChains& c = bare.chainsByName();
    EXPECT_FALSE(c.mains || c.points || c.fringing || c.clamp);
    for (std::string_view name : {"Vr", "VMIN", "Ipk_lo", "Rg", "lg"})
        EXPECT_FALSE(bare.sheet().find(name)) << name;
    for (const CheckSpec& check : bare.sheet().checks)
        EXPECT_NE(check.id, "drain-peak");

    // The charger's page, read back from the fields the flyback sheet copied from it.
    const std::map<std::string_view, std::string> withStage(full.texts.begin(), full.texts.end());
    PageTexts page(ssrPage());
    for (const FieldSpec& f : bare.pageFields())
        page.setText(ssrPage().id(f.name), withStage.at(f.name));
    const BuildSheet alone = bare.build(page, dot, wideCore, testWires, {});
    EXPECT_TRUE(alone.complete);
    EXPECT_TRUE(alone.losses && alone.leakage);
    EXPECT_TRUE(alone.operatingPoints.empty());
    EXPECT_FALSE(alone.worst || alone.gap || alone.clamp);
    // The transformer is the one the flyback plan builds: every quantity worked out reads the same.
    // The clamp's quantities, declared with the leakage's, stay blank; the bulk capacitance Cin is
    // the stage's to fill in where it is left at 0.
    const std::set<std::string_view> clamp{"Ipkc", "fc", "Vclamp", "Pclamp", "Rclamp", "Cclamp", "Vdspk"};
    for (const auto& [name, text] : alone.texts) {
        if (clamp.contains(name)) {
            EXPECT_EQ(text, "") << name;
        } else if (name != "Cin") {
            EXPECT_EQ(text, withStage.at(name)) << name;
        }
    }
}

} // namespace
} // namespace varnesk
