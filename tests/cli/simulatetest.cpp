// The item simulate: the build checked in the circuit simulator, as table, JSON and --explain, its
// checks, the SPICE decks of --spice and the usage errors.

#include "clirun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varnesk::test {
namespace {

const std::vector<std::string> charger = {"ssr",   "Vo=5",   "Io=2",   "Iocp=2.5",  "Vovp=6",  "Vf=0.45",
                                          "ef=82", "Vor=90", "f=65",   "Bmax=3000", "Krf=0.6", "--core",
                                          "EPC25", "design", "choose", "verify",    "build"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The README's charger: both points simulated, the table and the JSON hold the same figures, and the
// simulated primary peak lies within 5 % of the calculated.
TEST(CliSimulate, TheChargerSideBySideInTableAndJson) {
    const CliRun json = runCli(with(charger, {"simulate", "--json", "--explain"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::ordered_json::parse(json.out);
    const auto& simulation = doc["simulation"];
    ASSERT_EQ(simulation.size(), 2U);
    EXPECT_EQ(simulation[0]["point"], "low line");
    EXPECT_EQ(simulation[1]["point"], "high line");
    // The calculated column is the build's own: each point's peak, and the clamp's loss at its point.
    const auto& build = doc["build"];
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& p = simulation[k];
        const auto& peak = p["figures"]["Ipk"];
        EXPECT_NEAR(peak["difference"].get<double>(), 0, 5) << p["point"];
        EXPECT_EQ(peak["calculated"], build["operatingPoints"][k]["Ipk"]) << p["point"];
        EXPECT_EQ(p["mode"]["simulated"], p["mode"]["calculated"]);
        if (p["point"] == build["clamp"]["point"]) {
            const auto& clamp = p["figures"]["clampLoss"];
            // The build's figure is its 15-digit text read back.
            EXPECT_NEAR(clamp["calculated"].get<double>(), build["clamp"]["power"].get<double>(),
                        1e-13 * build["clamp"]["power"].get<double>());
            EXPECT_NEAR(clamp["simulated"].get<double>(), build["clamp"]["power"].get<double>(),
                        0.1 * build["clamp"]["power"].get<double>());
        }
    }
    EXPECT_EQ(simulation[0]["mode"]["calculated"], "continuous");
    EXPECT_TRUE(simulation[1]["figures"]["Iv"]["difference"].is_null());
    // --explain gives every netlist value with its formula.
    ASSERT_EQ(doc["netlist"].size(), 2U);
    const auto& values = doc["netlist"][1]["values"];
    const auto k = std::ranges::find_if(values, [](const auto& v) { return v["name"] == "K"; });
    ASSERT_NE(k, values.end());
    EXPECT_TRUE((*k)["formula"].get<std::string>().starts_with("sqrt(1 − Llk / Lp) = sqrt(1 − "));

    const CliRun table = runCli(with(charger, {"simulate", "--explain"}));
    ASSERT_EQ(table.status, 0) << table.err;
    const auto at = table.out.find("\nSimulation:\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(table.out.find("  high line            simulated", at), std::string::npos)
        << table.out.substr(at);
    // Each column of the table holds its own figure: the simulated, then the calculated.
    for (const char* key : {"Ipk", "clampLoss"}) {
        const std::string label = key == std::string_view("Ipk") ? "  primary peak A  " : "  clamp loss W  ";
        const auto line = table.out.find(label, at);
        ASSERT_NE(line, std::string::npos) << label;
        std::istringstream cells(table.out.substr(line + label.size()));
        double simulated = 0, calculated = 0;
        cells >> simulated >> calculated;
        const auto& figure = simulation[0]["figures"][key];
        EXPECT_NEAR(simulated, figure["simulated"].get<double>(), 1e-12 * simulated) << key;
        EXPECT_NEAR(calculated, figure["calculated"].get<double>(), 1e-12 * calculated) << key;
    }
    EXPECT_NE(table.out.find("\nSimulation netlist, low line:\n  Vbus = "), std::string::npos);
    EXPECT_NE(table.out.find("  Ls = "), std::string::npos);
}

// The simulator reads nothing of the user's folders: a .spiceinit in the working folder or in HOME,
// or a spinit in a folder SPICE_SCRIPTS names, runs no command, and nothing the simulator prints
// reaches standard output, so the JSON parses.
TEST(CliSimulate, TheSimulatorRunsNoFileOfTheUsersFolders) {
    const std::string folder = ::testing::TempDir() + "hostile-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    for (const char* sub : {"/work", "/home", "/scripts"})
        std::filesystem::create_directories(folder + sub);
    const std::pair<const char*, const char*> files[] = {{"/work/.spiceinit", "ran-work"},
                                                         {"/home/.spiceinit", "ran-home"},
                                                         {"/scripts/spinit", "ran-scripts"}};
    for (const auto& [file, mark] : files)
        std::ofstream(folder + file) << "echo HOSTILE " << mark << "\nshell touch " << folder << "/" << mark
                                     << "\nshell echo HOSTILE-SHELL\n";
    std::string command = "cd " + folder + "/work && HOME=" + folder + "/home SPICE_SCRIPTS=" + folder +
                          "/scripts SPICE_LIB_DIR=" + folder + " " + VARNESK_CLI;
    for (const std::string& a : with(charger, {"simulate", "--json"}))
        command += " " + a;
    command += " > " + folder + "/out.json 2> " + folder + "/err.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << fileText(folder + "/err.txt");
    const std::string out = fileText(folder + "/out.json");
    EXPECT_EQ(out.find("HOSTILE"), std::string::npos);
    const auto doc = nlohmann::ordered_json::parse(out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << out.substr(0, 200);
    EXPECT_EQ(doc["simulation"].size(), 2U);
    for (const auto& [file, mark] : files)
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + mark)) << file;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/work"),
                            std::filesystem::directory_iterator()),
              1); // its .spiceinit alone
    std::filesystem::remove_all(folder);
}

// Without simulate nothing of it shows; the build's own output is the same with it.
TEST(CliSimulate, TheBuildsOutputStaysAsItWas) {
    const CliRun plain = runCli(with(charger, {"--json"}));
    const CliRun simulated = runCli(with(charger, {"simulate", "--json"}));
    ASSERT_EQ(plain.status, 0);
    auto a = nlohmann::ordered_json::parse(plain.out), b = nlohmann::ordered_json::parse(simulated.out);
    EXPECT_FALSE(a.contains("simulation"));
    b.erase("simulation");
    EXPECT_EQ(a, b);
}

// A switch rated below the simulated drain is an error, and --strict says so in its status.
TEST(CliSimulate, ADrainAboveTheRatingIsAnErrorCheck) {
    const CliRun out = runCli(with(charger, {"simulate", "--switch-rating=500", "--json", "--strict"}));
    EXPECT_EQ(out.status, 4) << out.err;
    const auto checks = nlohmann::ordered_json::parse(out.out)["checks"];
    const auto drain =
        std::ranges::find_if(checks, [](const auto& c) { return c["id"] == "simulated-drain-peak"; });
    ASSERT_NE(drain, checks.end());
    EXPECT_EQ((*drain)["level"], "error");
}

// --spice writes each point's deck; the ngspice program runs it as it stands.
TEST(CliSimulate, SpiceDecksRunInTheBatchProgram) {
    const std::string file = ::testing::TempDir() + "charger.cir";
    const CliRun out = runCli(with(charger, {"--spice", file}));
    ASSERT_EQ(out.status, 0) << out.err;
    for (const char* point : {"low-line", "high-line"}) {
        const std::string deck = ::testing::TempDir() + "charger-" + point + ".cir";
        const std::string text = fileText(deck);
        ASSERT_FALSE(text.empty()) << deck;
        EXPECT_TRUE(std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_NE(text.find("* the output capacitor: Co, starting at Vo0\nCo out oc "), std::string::npos);
        const std::string command = "ngspice -b " + deck + " > " + deck + ".log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << fileText(deck + ".log");
    }
}

TEST(CliSimulate, UsageErrorsAndRefusals) {
    expectUsageError({"ssr", "--core", "EPC25", "design", "simulate", "build"}, "give build before simulate");
    expectUsageError({"ssr", "--core", "EPC25", "build", "simulate", "simulate"}, "simulate is pressed once");
    expectUsageError({"ssr", "--spice", "x.cir", "design"}, "--spice FILE writes the build's circuits");
    expectUsageError({"ssr", "--core", "EPC25", "build", "simulate", "--output-esr=-1"},
                     "bad --output-esr '-1'");
    expectUsageError({"ssr", "--batch", "--core", "EPC25", "build", "simulate"}, "does not run in --batch");
    // A time limit too short: the run stops with a sentence, no figures, status 3.
    const CliRun hurried = runCli(with(charger, {"simulate", "--simulation-time-limit=0.0001"}));
    EXPECT_EQ(hurried.status, 3);
    EXPECT_NE(hurried.err.find("simulate: the simulation of low line was stopped at the time limit"),
              std::string::npos)
        << hurried.err;
    EXPECT_NE(hurried.out.find("\nSimulation:\n  not simulated: "), std::string::npos);
    EXPECT_EQ(hurried.out.find("primary peak A"), std::string::npos);
    const CliRun hurriedJson =
        runCli(with(charger, {"simulate", "--simulation-time-limit=0.0001", "--json"}));
    EXPECT_EQ(hurriedJson.status, 3);
    const auto failed = nlohmann::ordered_json::parse(hurriedJson.out);
    EXPECT_TRUE(failed["simulation"].empty());
    EXPECT_NE(failed["simulationFailure"].get<std::string>().find("time limit"), std::string::npos);
}

// The report shows the side-by-side table and a waveform plot a point, the calculated peaks marked.
TEST(CliSimulate, TheReportShowsTheTableAndTheWaveforms) {
    const std::string file = ::testing::TempDir() + "charger-simulated.html";
    const CliRun out = runCli(with(charger, {"simulate", "--report", file}));
    ASSERT_EQ(out.status, 0) << out.err;
    const std::string html = fileText(file);
    const auto at = html.find("<section id=\"simulation\">");
    ASSERT_NE(at, std::string::npos);
    for (const char* part :
         {"<th>low line simulated</th><th>calculated</th><th>difference %</th><th>high line simulated</th>",
          "<tr><td>primary peak A</td>", "id=\"figure-simulation-1\"", "id=\"figure-simulation-2\"",
          "time (µs), the last three periods", "primary (A)", "drain (V)", "calculated 0.3836"})
        EXPECT_NE(html.find(part, at), std::string::npos) << part;
    // Without simulate the report has no such section.
    const CliRun plain = runCli(with(charger, {"--report", file}));
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(fileText(file).find("id=\"simulation\""), std::string::npos);
}

// --help tells of simulate, its settings and --spice.
TEST(CliSimulate, HelpTellsOfIt) {
    const CliRun help = runCli({"--help"});
    ASSERT_EQ(help.status, 0);
    for (const char* part :
         {"--output-capacitance", "--output-esr", "--simulation-time-limit", "--spice FILE",
          "Simulation: the item simulate (after build)", "Simulation settings, with their"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

} // namespace
} // namespace varnesk::test
