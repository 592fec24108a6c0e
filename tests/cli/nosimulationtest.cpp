// A program configured without the circuit simulator: simulate and --spice are refused as usage
// errors that say so, while the simulation's settings are still read and kept, so that a design
// file opens alike in every build.

#include "clirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace varnesk::test {
namespace {

// The charger built on EPC25, then `more`.
std::vector<std::string> built(const std::vector<std::string>& more) {
    std::vector<std::string> args{"ssr",   "Vo=5",   "Io=2",   "Iocp=2.5",  "Vovp=6",  "Vf=0.45",
                                  "ef=82", "Vor=90", "f=65",   "Bmax=3000", "Krf=0.6", "--core",
                                  "EPC25", "design", "choose", "verify",    "build"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliWithoutSimulation, SimulateAndSpiceSayTheyAreNotInThisBuild) {
    const std::string deck = ::testing::TempDir() + "varnesk-nosimulation.cir";
    const struct {
        std::vector<std::string> more;
        std::string said;
    } refused[] = {
        {{"simulate"},
         "varnesk-cli: simulate is not in this build (configured with -DVARNESK_SIMULATION=OFF)"},
        {{"simulate", "--json"}, "simulate is not in this build"},
        {{"--spice", deck},
         "varnesk-cli: --spice is not in this build (configured with -DVARNESK_SIMULATION=OFF)"},
    };
    for (const auto& r : refused)
        expectUsageError(built(r.more), r.said);
    EXPECT_FALSE(std::filesystem::exists(deck));
}

TEST(CliWithoutSimulation, TheSimulationSettingsAreStillTaken) {
    const std::string saved = ::testing::TempDir() + "varnesk-nosimulation.varnesk";
    const CliRun run = runCli(built({"--output-esr", "0.05", "--save", saved}));
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream file(saved);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"ESR\": 0.05"), std::string::npos) << text;
    std::filesystem::remove(saved);
    EXPECT_EQ(runCli(built({"--output-esr", "-1"})).status, 2);
    const CliRun help = runCli({"--help"});
    EXPECT_NE(help.out.find("simulate and --spice are not in this build"), std::string::npos);
    EXPECT_NE(help.out.find("--simulation-time-limit"), std::string::npos);
}

} // namespace
} // namespace varnesk::test
