// The build's stage in the circuit simulator: the netlist, the run and the figures beside the
// calculation's.

#include "buildfixture.h"
#include "simulation/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST_F(ChargerSimulation, TheDrainPeaksNearTheHighestBusAndTheClamp) {
    const PointSimulation& p = point(1);
    // The high line's bus √2 × 265 V and the clamp at 1.5 × Vr, Vr = 60 / 4 × (5 V + 0.5 V).
    const double expected = std::sqrt(2.0) * 265 + 1.5 * 60 / 4 * 5.5;
    EXPECT_NEAR(p.calculated.drainPeak, expected, 1e-9 * expected);
    EXPECT_NEAR(p.simulated.drainPeak, expected, 0.05 * expected);
}

TEST_F(ChargerSimulation, TheRowsGiveTheDifferenceInPercent) {
    const auto rows = simulationRows(point(1).simulated, point(1).calculated);
    const SimulationRow& peak = row(rows, "Ipk");
    ASSERT_TRUE(peak.difference);
    EXPECT_DOUBLE_EQ(*peak.difference, (peak.simulated - peak.calculated) / peak.calculated * 100);
    EXPECT_FALSE(row(rows, "Iv").difference); // discontinuous: no calculated valley to compare with
    EXPECT_FALSE(point(1).lastPeriods.time.empty());
    EXPECT_LE(point(1).lastPeriods.time.back(), 3 * point(1).netlist.period * (1 + 1e-9));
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
    EXPECT_NE(deck.find("* runs " + std::to_string(n.settlePeriods) + " periods to settle"),
              std::string::npos);
    EXPECT_TRUE(deck.ends_with(".end\n"));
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
