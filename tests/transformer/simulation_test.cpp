// The build's stage in the circuit simulator: the netlist, the run and the figures beside the
// calculation's.

#include "buildfixture.h"
#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace varnesk {
namespace {

using buildfixture::buildCharger;
using buildfixture::dot;

const SimulationRow& row(const std::vector<SimulationRow>& rows, std::string_view key) {
    return *std::ranges::find(rows, key, &SimulationRow::key);
}

BuildSettings interleaved() {
    BuildSettings s;
    s.arrangement = Arrangement::psp; // a leakage of about 1 % of Lp, as a careful winding has
    return s;
}

// The charger with 60 primary turns, low line continuous and high line discontinuous, simulated
// once; with 40 turns, continuous at low line well clear of the boundary.
class ChargerSimulation : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sheet_ = new BuildSheet(buildCharger("60", interleaved()));
        outcome_ = new SimulationOutcome(simulateBuild(*sheet_, interleaved(), dot));
        const BuildSheet fewer = buildCharger("40", interleaved());
        continuous_ = new SimulationOutcome(simulateBuild(fewer, interleaved(), dot));
    }
    static void TearDownTestSuite() {
        delete continuous_;
        delete outcome_;
        delete sheet_;
    }
    static const PointSimulation& point(std::size_t k) { return outcome_->points.at(k); }
    static inline BuildSheet* sheet_ = nullptr;
    static inline SimulationOutcome* outcome_ = nullptr;
    static inline SimulationOutcome* continuous_ = nullptr;
};

TEST_F(ChargerSimulation, RunsBothPointsAndTheirModesAreTheCalculations) {
    ASSERT_FALSE(outcome_->failure) << *outcome_->failure << outcome_->log;
    ASSERT_EQ(outcome_->points.size(), 2U);
    EXPECT_TRUE(point(0).calculated.continuous);
    EXPECT_FALSE(point(1).calculated.continuous);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(point(k).simulated.continuous, point(k).calculated.continuous) << k;
    EXPECT_TRUE(outcome_->checks.empty());
}

TEST_F(ChargerSimulation, TheDiscontinuousPointsPeakAndModeAgreeWithTheCalculation) {
    const PointSimulation& p = point(1);
    EXPECT_NEAR(p.simulated.Ipk, p.calculated.Ipk, 0.02 * p.calculated.Ipk);
    EXPECT_NEAR(p.simulated.DDs, p.calculated.DDs, 0.03 * p.calculated.DDs);
    EXPECT_NEAR(p.simulated.Isrms, p.calculated.Isrms, 0.05 * p.calculated.Isrms);
    EXPECT_NEAR(p.simulated.Iv, 0, 0.02 * p.calculated.Ipk);
    // The primary also carries the leakage's current into the clamp after the turn-off, which the
    // calculation leaves out: its RMS is somewhat higher.
    EXPECT_GT(p.simulated.Iprms, p.calculated.Iprms);
    EXPECT_LT(p.simulated.Iprms, 1.1 * p.calculated.Iprms);
}

TEST_F(ChargerSimulation, TheContinuousPointsPeakAndValleyAgreeWithTheCalculation) {
    ASSERT_FALSE(continuous_->failure) << *continuous_->failure;
    const PointSimulation& p = continuous_->points.at(0);
    ASSERT_TRUE(p.calculated.continuous);
    EXPECT_TRUE(p.simulated.continuous);
    EXPECT_NEAR(p.simulated.Ipk, p.calculated.Ipk, 0.05 * p.calculated.Ipk);
    EXPECT_NEAR(p.simulated.Iv, p.calculated.Iv, 0.1 * p.calculated.Iv);
    EXPECT_GT(p.simulated.DDs, 0.99);
}

// At high line the calculated drain peak is the build's own Vdspk, and the simulated lies near it.
TEST_F(ChargerSimulation, TheDrainPeaksNearTheHighestBusAndTheClamp) {
    const PointSimulation& p = point(1);
    // The high line's bus √2 × 265 V and the clamp at 1.5 × Vr, Vr = 60 / 4 × (5 V + 0.5 V).
    const double expected = std::sqrt(2.0) * 265 + 1.5 * 60 / 4 * 5.5;
    EXPECT_NEAR(p.calculated.drainPeak, expected, 1e-9 * expected);
    EXPECT_NEAR(sheet_->clamp->drainPeak, expected, 1e-9 * expected);
    EXPECT_NEAR(p.simulated.drainPeak, expected, 0.05 * expected);
}

// The calculated column holds the build's own figures: the clamp's loss at the clamp's point as
// the build burns it, the page's Vo, and the ripple of the capacitor the rule sizes to 1 % of Vo
// at the point of the largest D / f plus the ESR's drop at the secondary's peak Ipk × zNp / zNs;
// the simulated column lies near each.
TEST_F(ChargerSimulation, TheCalculatedFiguresAreTheBuildsOwn) {
    const auto clampPoint =
        std::ranges::find(outcome_->points, sheet_->clamp->point,
                          [](const PointSimulation& p) { return std::string(p.netlist.point); });
    ASSERT_NE(clampPoint, outcome_->points.end());
    EXPECT_NEAR(clampPoint->calculated.clampLoss, sheet_->clamp->power, 1e-12 * sheet_->clamp->power);
    EXPECT_NEAR(clampPoint->simulated.clampLoss, sheet_->clamp->power, 0.15 * sheet_->clamp->power);
    const double esr = BuildSettings().outputEsr;
    const double turns = buildfixture::value(*sheet_, "zNp") / buildfixture::value(*sheet_, "zNs");
    for (std::size_t k = 0; k < 2; ++k) {
        const PointSimulation& p = point(k);
        const OperatingPoint& op = sheet_->operatingPoints[k];
        EXPECT_DOUBLE_EQ(p.calculated.Vo, 5) << k;
        // Open loop at the point's D, with the windings' resistance: a little below.
        EXPECT_NEAR(p.simulated.Vo, 5, 0.3) << k;
        // The ESR carries less than the secondary's peak while the capacitor charges.
        EXPECT_NEAR(p.simulated.ripple, p.calculated.ripple, 0.4 * p.calculated.ripple) << k;
        // The rows put each figure in its own column.
        const auto rows = simulationRows(p.simulated, p.calculated);
        EXPECT_DOUBLE_EQ(row(rows, "Ipk").calculated, op.Ipk) << k;
        EXPECT_DOUBLE_EQ(row(rows, "Ipk").simulated, p.simulated.Ipk) << k;
        EXPECT_DOUBLE_EQ(row(rows, "clampLoss").simulated, p.simulated.clampLoss) << k;
        EXPECT_DOUBLE_EQ(row(rows, "Vo").calculated, 5) << k;
    }
    // Low line has the larger D / f: its capacitor's charge ripple is the rule's 1 % of Vo.
    const OperatingPoint& low = sheet_->operatingPoints[0];
    ASSERT_GT(low.D / low.frequency, sheet_->operatingPoints[1].D / sheet_->operatingPoints[1].frequency);
    EXPECT_NEAR(point(0).calculated.ripple, 0.01 * 5 + esr * low.Ipk * turns, 1e-9);
    EXPECT_FALSE(point(1).lastPeriods.time.empty());
    EXPECT_LE(point(1).lastPeriods.time.back(), 3 * point(1).netlist.period * (1 + 1e-9));
}

// The difference of the simulated from the calculated, in % of the calculated, and none where the
// calculated is zero, as the outputs write it.
TEST(Simulation, TheRowsGiveTheDifferenceInPercent) {
    const struct {
        double simulated, calculated;
        std::optional<double> difference;
        const char* text;
    } cases[] = {
        {1.1, 1.0, 10, "+10.0"}, {0.9, 1.0, -10, "-10.0"}, {0.5, 0.4, 25, "+25.0"}, {0.3, 0, {}, ""}};
    for (const auto& c : cases) {
        StageFigures simulated, calculated;
        simulated.Ipk = c.simulated;
        calculated.Ipk = c.calculated;
        const std::vector<SimulationRow> rows = simulationRows(simulated, calculated);
        const SimulationRow& r = row(rows, "Ipk");
        EXPECT_EQ(r.simulated, c.simulated);
        EXPECT_EQ(r.calculated, c.calculated);
        ASSERT_EQ(r.difference.has_value(), c.difference.has_value()) << c.simulated;
        if (c.difference) {
            EXPECT_NEAR(*r.difference, *c.difference, 1e-9);
            EXPECT_EQ(differenceText(*r.difference, dot), c.text);
        }
    }
    EXPECT_EQ(differenceText(-0.06, DecimalSymbol::fromText(",")), "-0,1");
}

// The deck as written runs in the ngspice program in batch mode to the same figures.
TEST_F(ChargerSimulation, TheBatchProgramRunsTheDeckToTheSameFigures) {
    const Netlist& n = point(1).netlist;
    const auto folder =
        std::filesystem::temp_directory_path() / ("varnesk-sim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto data = folder / "waves.txt";
    {
        std::ofstream deck(folder / "deck.cir");
        deck << n.deck({"set wr_singlescale", "run",
                        "wrdata " + data.string() + " vp#branch vs#branch v(drain) v(out) v(cl) v(bus)",
                        "quit"});
    }
    const std::string command =
        "ngspice -b " + (folder / "deck.cir").string() + " > " + (folder / "log").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Waveforms w;
    std::ifstream in(data);
    for (std::string line; std::getline(in, line);) {
        std::istringstream cells(line);
        double t, p, s, d, o, c, b;
        if (cells >> t >> p >> s >> d >> o >> c >> b) {
            w.time.push_back(t), w.primary.push_back(p), w.secondary.push_back(s), w.drain.push_back(d);
            w.output.push_back(o), w.clamp.push_back(c), w.bus.push_back(b);
        }
    }
    std::filesystem::remove_all(folder);
    ASSERT_GT(w.time.size(), 100U);
    const StageFigures batch = measure(n, w);
    const StageFigures& shared = point(1).simulated;
    for (const auto& [b, s] : {std::pair{batch.Ipk, shared.Ipk},
                               {batch.Iprms, shared.Iprms},
                               {batch.Isrms, shared.Isrms},
                               {batch.DDs, shared.DDs},
                               {batch.drainPeak, shared.drainPeak},
                               {batch.Vo, shared.Vo},
                               {batch.clampLoss, shared.clampLoss}})
        EXPECT_NEAR(b, s, 1e-3 * std::abs(s));
}

// With 40 turns wound primary then secondary, high line sits at the calculation's boundary (D + Ds
// 0.996, discontinuous); the leakage keeps the secondary conducting into the next period.
TEST(Simulation, AModeTheSimulatorFindsOtherwiseIsAWarning) {
    const BuildSheet sheet = buildCharger("40", BuildSettings());
    const SimulationOutcome o = simulateBuild(sheet, BuildSettings(), dot);
    ASSERT_FALSE(o.failure) << *o.failure;
    const PointSimulation& high = o.points.at(1);
    EXPECT_FALSE(high.calculated.continuous);
    EXPECT_GT(high.calculated.DDs, 0.99);
    EXPECT_TRUE(high.simulated.continuous);
    ASSERT_EQ(o.checks.size(), 1U);
    EXPECT_EQ(o.checks[0].id, "simulated-mode");
    EXPECT_EQ(o.checks[0].level, CheckLevel::warning);
    EXPECT_NE(o.checks[0].message.find("at high line the simulator finds the stage continuous"),
              std::string::npos)
        << o.checks[0].message;
}

// A simulated drain above the switch's rating is an error.
TEST(Simulation, ADrainAboveTheRatingIsAnError) {
    BuildSettings low = interleaved();
    low.checks.set("switchRating", 400);
    const SimulationOutcome o = simulateBuild(buildCharger("60", low), low, dot);
    ASSERT_FALSE(o.failure) << *o.failure;
    const auto drain = std::ranges::find(o.checks, "simulated-drain-peak", &FiredCheck::id);
    ASSERT_NE(drain, o.checks.end());
    EXPECT_EQ(drain->level, CheckLevel::error);
    EXPECT_NE(drain->message.find("at high line"), std::string::npos) << drain->message;
}

// A value no circuit takes stops the simulation before the simulator runs, with a sentence.
TEST(Simulation, ABadValueIsStoppedBeforeTheSimulatorRuns) {
    BuildSheet sheet = buildCharger("60", BuildSettings());
    ASSERT_TRUE(sheet.leakage);
    BuildSheet leaky = sheet;
    leaky.leakage->inductance = 1e9; // more than the primary inductance: no coupling below 1
    const SimulationOutcome o = simulateBuild(leaky, BuildSettings(), dot);
    ASSERT_TRUE(o.failure);
    EXPECT_NE(o.failure->find("coupling K"), std::string::npos) << *o.failure;
    EXPECT_TRUE(o.points.empty());
    EXPECT_TRUE(o.log.empty()); // the simulator never saw it

    NetlistOutcome good = writeNetlists(sheet, BuildSettings(), dot);
    ASSERT_EQ(good.netlists.size(), 2U);
    const struct {
        std::string name;
        double value;
        std::string_view says;
    } cases[] = {{"Lp", -1, "not above zero"},
                 {"Co", std::nan(""), "not a finite number"},
                 {"K", 0, "outside (0, 1]"},
                 {"Rs", -0.1, "below zero"}};
    for (const auto& c : cases) {
        Netlist n = good.netlists[0];
        std::ranges::find(n.values, c.name, &NetlistValue::name)->value = c.value;
        const auto refusal = refusedValue(n);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << *refusal;
    }
    EXPECT_FALSE(refusedValue(good.netlists[0]));

    BuildSheet unfinished = sheet;
    unfinished.clamp.reset();
    EXPECT_TRUE(simulateBuild(unfinished, BuildSettings(), dot).failure);
}

TEST(Simulation, TheNetlistTakesTheBuildsValues) {
    const BuildSheet sheet = buildCharger("60", BuildSettings());
    const NetlistOutcome o = writeNetlists(sheet, BuildSettings(), dot);
    ASSERT_EQ(o.netlists.size(), 2U);
    const Netlist& n = o.netlists[1];
    const double Lp = buildfixture::value(sheet, "zLp") / 1000;
    EXPECT_DOUBLE_EQ(n.value("Lp"), Lp);
    EXPECT_DOUBLE_EQ(n.value("Ls"), Lp * (4.0 / 60) * (4.0 / 60));
    EXPECT_DOUBLE_EQ(n.value("K"), std::sqrt(1 - sheet.leakage->inductance / 1e6 / Lp));
    EXPECT_DOUBLE_EQ(n.value("Rload"), 2.5);
    EXPECT_DOUBLE_EQ(n.value("Vbus"), sheet.operatingPoints[1].bus);
    EXPECT_DOUBLE_EQ(n.value("Ton"), sheet.operatingPoints[1].D / sheet.operatingPoints[1].frequency);
    // The output diode drops Vf at Io.
    const double Vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    EXPECT_NEAR(Vt * std::log(2 / n.value("Is") + 1), 0.5, 1e-12);
    const std::string deck = n.deck();
    for (std::string_view part :
         {"K1 Lp Ls ", "Rc cl bus ", "Do sc out dout", ".tran ", "* the output diode"})
        EXPECT_NE(deck.find(part), std::string::npos) << part;
    EXPECT_TRUE(deck.ends_with(".end\n"));
}

// The run settles for three time constants of the load and the output capacitor, 50 periods at
// the least and 5000 at the most: 1234 µF and 2.5 Ω at 54 kHz are 499.8 periods. A larger
// capacitor never runs shorter, however large.
TEST(Simulation, TheRunsLengthGrowsWithTheCapacitorUpToItsMost) {
    const BuildSheet sheet = buildCharger("60", BuildSettings());
    const auto settled = [&](double microfarads) {
        BuildSettings s;
        s.outputCapacitance = microfarads;
        const NetlistOutcome o = writeNetlists(sheet, s, dot);
        EXPECT_EQ(o.netlists.size(), 2U) << microfarads;
        return o.netlists.empty() ? Netlist() : o.netlists[0];
    };
    const Netlist typical = settled(1234);
    EXPECT_EQ(typical.settlePeriods, 500);
    EXPECT_NE(typical.deck().find("* runs 500 periods to settle, three time constants"), std::string::npos);
    EXPECT_NEAR(typical.stopTime, 510 / 54e3, 1e-12);
    EXPECT_EQ(settled(1).settlePeriods, 50);
    int before = 0;
    for (const double microfarads : {1.0, 100.0, 1234.0, 1e4, 1e5, 1e6, 1e9, 1e12, 1e300}) {
        const Netlist n = settled(microfarads);
        EXPECT_GE(n.settlePeriods, before) << microfarads;
        EXPECT_LE(n.settlePeriods, 5000) << microfarads;
        before = n.settlePeriods;
    }
    const Netlist huge = settled(1e12);
    EXPECT_EQ(huge.settlePeriods, 5000);
    EXPECT_NE(huge.deck().find("* runs 5000 periods to settle"), std::string::npos);
    EXPECT_NE(huge.deck().find("at most 5000"), std::string::npos);
}

// A time limit too short for the run halts it cleanly: a sentence and no figures; the next run
// goes on as before.
TEST(Simulation, ATimeLimitStopsTheRunCleanly) {
    const BuildSheet sheet = buildCharger("60", BuildSettings());
    BuildSettings hurried;
    hurried.simulationTimeLimit = 0.001;
    const SimulationOutcome o = simulateBuild(sheet, hurried, dot);
    ASSERT_TRUE(o.failure);
    EXPECT_NE(o.failure->find("time limit"), std::string::npos) << *o.failure;
    EXPECT_TRUE(o.points.empty());
    EXPECT_FALSE(simulateBuild(sheet, BuildSettings(), dot).failure);
}

// A run that reaches its end is complete, whatever the time limit; one the limit halts says
// where it stopped, before its end. A halt the simulator takes late is still a halt.
TEST(Simulation, ATimeLimitNeverStopsARunThatReachedItsEnd) {
    const NetlistOutcome o = writeNetlists(buildCharger("60", interleaved()), interleaved(), dot);
    ASSERT_FALSE(o.netlists.empty());
    for (const double limit : {1e-300, 1e-6, 0.01, 5.0}) {
        const SimulatorRun run = runNgspice(o.netlists[0], limit);
        if (!run.failure) {
            ASSERT_FALSE(run.waves.time.empty());
            EXPECT_GE(run.waves.time.back(), o.netlists[0].stopTime * (1 - 1e-9)) << limit;
            continue;
        }
        EXPECT_TRUE(run.waves.time.empty());
        const std::string_view at = "(--simulation-time-limit), at ";
        const auto where = run.failure->find(at);
        ASSERT_NE(where, std::string::npos) << *run.failure;
        const double reached = std::strtod(run.failure->c_str() + where + at.size(), nullptr);
        EXPECT_LT(reached, o.netlists[0].stopTime * (1 - 1e-9)) << *run.failure;
    }
    EXPECT_FALSE(runNgspice(o.netlists[0], 5).failure);
}

// A control follows the run from another thread: the point under way and its share done; a
// cancel halts the run with a sentence and runs no further point; the next run goes on as before.
TEST(Simulation, ACancelFromAnotherThreadStopsTheRun) {
    const BuildSheet sheet = buildCharger("60", interleaved());
    BuildSettings slow = interleaved();
    slow.outputCapacitance = 1e5; // 5000 periods: seconds, far longer than the cancel takes
    SimulationControl control;
    SimulationProgress seen;
    std::thread canceller([&] {
        while (control.progress().percent <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        seen = control.progress();
        control.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    const SimulationOutcome o = simulateBuild(sheet, slow, dot, &control);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    canceller.join();
    EXPECT_EQ(seen.point, "low line");
    EXPECT_EQ(seen.index, 0U);
    EXPECT_EQ(seen.count, 2U);
    EXPECT_LT(seen.percent, 100);
    ASSERT_TRUE(o.failure);
    EXPECT_TRUE(o.failure->starts_with("the simulation of low line was cancelled at ")) << *o.failure;
    EXPECT_TRUE(o.points.empty());
    EXPECT_LT(took, 10.0); // the whole run takes several times longer
    // A control cancelled before the run runs nothing.
    EXPECT_TRUE(simulateBuild(sheet, interleaved(), dot, &control).failure);
    EXPECT_FALSE(simulateBuild(sheet, interleaved(), dot).failure);
}

// A circuit the simulator cannot run: the run fails with the simulator's own words, no waveforms,
// and its output kept for the reader; the next run goes on as before.
TEST(Simulation, ARunThatFailsGivesTheSimulatorsReason) {
    const BuildSheet sheet = buildCharger("60", interleaved());
    NetlistOutcome o = writeNetlists(sheet, interleaved(), dot);
    ASSERT_EQ(o.netlists.size(), 2U);
    Netlist broken = o.netlists[0];
    broken.elements.push_back({"Dbad out 0 nosuchmodel", "a diode of a model the deck lacks"});
    const SimulatorRun run = runNgspice(broken, 5);
    ASSERT_TRUE(run.failure);
    EXPECT_NE(run.failure->find("nosuchmodel"), std::string::npos) << *run.failure;
    EXPECT_TRUE(run.waves.time.empty());
    EXPECT_FALSE(run.log.empty());
    EXPECT_FALSE(runNgspice(o.netlists[0], 5).failure);
}

// An output still drifting at the end of the run is no result: the sentence says so.
TEST(Simulation, AnOutputThatHasNotSettledIsNoResult) {
    const NetlistOutcome o = writeNetlists(buildCharger("60", interleaved()), interleaved(), dot);
    ASSERT_FALSE(o.netlists.empty());
    const Netlist& n = o.netlists[0];
    Waveforms w;
    for (int i = 0; i <= 1000; ++i) {
        w.time.push_back(n.stopTime * i / 1000);
        w.output.push_back(5);
    }
    EXPECT_FALSE(unsettledOutput(n, w));
    for (std::size_t i = 0; i < w.time.size(); ++i)
        w.output[i] = 5 * w.time[i] / n.stopTime; // still rising
    const auto reason = unsettledOutput(n, w);
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("the output of low line had not settled after"), std::string::npos) << *reason;
}

} // namespace
} // namespace varnesk
