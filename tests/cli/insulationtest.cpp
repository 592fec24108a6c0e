// The insulation coordination on the command line: its table, --explain lines and JSON object for
// the charger, its settings reaching the coordination, the refusals of its options and --core auto
// judging by its checks.

#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// Puts `more` between the electrical inputs and the four items, so {"--core", "EPC 25"} gives "...
// Krf=0.6 --core EPC 25 design choose verify build". The items keep this order because each works
// on what the one before it left.
std::vector<std::string> charger(std::initializer_list<std::string> more) {
    std::vector<std::string> args = {"ssr",   "Vo=5",   "Io=2", "Iocp=2.5",  "Vovp=6", "Vf=0.45",
                                     "ef=82", "Vor=90", "f=65", "Bmax=3000", "Krf=0.6"};
    args.insert(args.end(), more);
    args.insert(args.end(), {"design", "choose", "verify", "build"});
    return args;
}

// One design is run three times, as table with --explain, as JSON and as HTML report. The same
// figures, such as the 3 mm clearance and the 5 mm creepage, are looked for in the first two, and
// the verdict in all three.
TEST(CliInsulation, TheChargersTableExplanationAndJson) {
    const CliRun run = runCli(charger({"--core", "EPC 25", "--explain"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    const auto heading = std::ranges::find_if(
        out, [](const std::string& l) { return l.starts_with("  Insulation (IEC 62368-1)  required"); });
    // Must stop the test here, since the loop below indexes from heading and the end iterator
    // cannot be read.
    ASSERT_NE(heading, out.end()) << run.out;
    // The seven rows in a lab's order, the solid insulation's requirement over three lines.
    const char* quantities[] = {
        "Working voltage", "Mains transient", "Clearance", "Creepage", "Solid insulation", "", "",
        "Test voltage",    "Verdict"};
    // The nine entries are compared with the nine lines after the heading, k = 0 with heading[1]
    // and k = 8 with heading[9]. An empty name stands for a continuation line, of which only the
    // two leading spaces are checked.
    for (std::size_t k = 0; k < std::size(quantities); ++k)
        EXPECT_TRUE(heading[static_cast<long>(k) + 1].starts_with("  " + std::string(quantities[k])))
            << heading[static_cast<long>(k) + 1];
    EXPECT_NE(run.out.find("  Clearance                 3 mm"), std::string::npos) << run.out;
    // The search runs across the line break: "6 mm" closes the clearance row, so this pins the
    // provided clearance as well as the required creepage of the next row.
    EXPECT_NE(run.out.find("6 mm\n  Creepage                  5 mm"), std::string::npos) << run.out;
    // Likewise across the break, so the first note has to follow the verdict directly.
    EXPECT_NE(run.out.find("  Verdict                   passes\n  note: the primary's leads"),
              std::string::npos);
    // --explain gives each value with the table's row it comes from.
    EXPECT_NE(run.out.find(
                  "    Mains transient = 2500 V peak: IEC 62368-1:2018 (ed. 3) Table 12, mains up to 300 V, "
                  "overvoltage category II"),
              std::string::npos)
        << run.out;

    const CliRun json = runCli(charger({"--core", "EPC 25", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    const Json c = Json::parse(json.out)["build"]["insulationCoordination"];
    EXPECT_EQ(c["workingVoltage"]["rms"], 240);
    // √2 × 240 V is about 339 V, so a peak taken from the mains sine alone would fail this bound.
    EXPECT_GT(c["workingVoltage"]["peak"].get<double>(), 400); // the bus and the clamp, above √2 × 240 V
    EXPECT_EQ(c["mainsTransient"], 2500);
    // Compares the whole object, so an added, missing or reordered member fails as well as a wrong
    // number.
    EXPECT_EQ(c["clearance"], Json({{"required", 3}, {"provided", 6}}));
    EXPECT_EQ(c["creepage"], Json({{"required", 5}, {"provided", 6}}));
    EXPECT_EQ(c["solid"]["layers"], 3);
    EXPECT_EQ(c["testVoltage"], 4000);
    EXPECT_EQ(c["passes"], true);
    EXPECT_EQ(c["verdict"], "passes");
    EXPECT_EQ(c["settings"]["materialGroup"], "IIIb");
    EXPECT_FALSE(c["notes"].empty());

    // The report's table, and the settings in the build's settings table.
    const std::string report = ::testing::TempDir() + "insulation.html";
    ASSERT_EQ(runCli(charger({"--core", "EPC 25", "--report", report})).status, 0);
    std::ifstream file(report);
    const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto table = html.find("<h3>Insulation (IEC 62368-1)</h3>");
    ASSERT_NE(table, std::string::npos);
    // Searching from the table's heading onward keeps a match earlier in the report from counting.
    EXPECT_NE(html.find("<tr><td>Verdict</td><td><strong>passes</strong>", table), std::string::npos);
    EXPECT_NE(html.find("<li>the primary&#39;s leads", table), std::string::npos) << html.substr(table, 4000);
    // The settings table comes before the insulation table. If the text is absent, find gives
    // npos, the largest value, and the comparison fails too.
    EXPECT_LT(html.find("materialGroup <span class=\"meaning\">"), table);
}

TEST(CliInsulation, SettingsAndConstructionReachTheCoordination) {
    // Each row changes one or two options of the same charger and names the one value that has to
    // follow. Without them the transient is 2500, the clearance 3 required, the creepage 5
    // required and 6 provided.
    const struct {
        std::vector<std::string> options;
        const char* pointer; // into "insulationCoordination"
        Json expected;
        const char* check; // the insulation check that fires, or ""
    } cases[] = {
        {{"--overvoltage-category", "III"}, "/mainsTransient", 4000, ""},
        {{"--altitude", "4000"}, "/clearance/required", 3 * 1.29, ""},
        {{"--insulation-grade", "basic", "--material-group", "I"}, "/creepage/required", 1.25, ""},
        {{"--margin", "2"}, "/creepage/provided", 4, "creepage-short"},
        {{"--tape-layers", "1"}, "/passes", false, "solid-insulation"},
        {{"--tape-layers", "2"}, "/verdict", "passes with 1 warning (solid-insulation)", "solid-insulation"},
        {{"--insulation", "tiw"}, "/clearance/provided", nullptr, ""},
    };
    for (const auto& k : cases) {
        std::vector<std::string> args = charger({"--core", "EPC 25", "--json"});
        // These options come after the items, unlike those passed through charger().
        args.insert(args.end(), k.options.begin(), k.options.end());
        const CliRun run = runCli(args);
        // Only the presence of output is required, not a status of 0, as some rows make a check
        // fire on purpose.
        ASSERT_FALSE(run.out.empty()) << k.options[0] << run.err;
        const Json json = Json::parse(run.out);
        // The pointer reaches nested members and top-level ones alike, "/clearance/required" as
        // well as "/verdict".
        const Json& value = json["build"]["insulationCoordination"][Json::json_pointer(k.pointer)];
        // Numbers get a tolerance because a product such as 3 × 1.29 = 3.87 need not be the same
        // double on both sides. Strings, booleans and the null of the tiw row must match exactly.
        if (k.expected.is_number())
            EXPECT_NEAR(value.get<double>(), k.expected.get<double>(), 1e-12) << k.options[0];
        else
            EXPECT_EQ(value, k.expected) << k.options[0];
        // With --margin 2 the creepage provided is 4 against 5 required, so a check with the id
        // creepage-short has to be in the list.
        const bool fired =
            std::ranges::any_of(json["checks"], [&](const Json& f) { return f["id"] == k.check; });
        EXPECT_EQ(fired, *k.check != '\0') << k.options[0] << json["checks"];
    }
}

// The run needs no electrical inputs, because a refused setting ends it before any design matters.
// The last row is refused for a pair of settings, so its text names both the category and the
// voltage.
TEST(CliInsulation, RefusedSettingsAreUsageErrors) {
    const struct {
        std::vector<std::string> options;
        const char* named;
    } cases[] = {
        {{"--pollution-degree", "3"}, "bad --pollution-degree '3': pollution degree 3 is not held yet"},
        {{"--insulation-grade", "double"}, "bad --insulation-grade 'double'"},
        {{"--altitude", "6000"}, "bad --altitude '6000'"},
        {{"--overvoltage-category", "IV", "--rated-mains", "400"}, "overvoltage category IV at 400 V"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"ssr", "--core", "EE25"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("build");
        expectUsageError(args, c.named);
    }
}

// A margin of 2 leaves the creepage short on whichever core is tried, so the fault belongs under
// noCoreChanges and must not make the search reject every candidate.
TEST(CliInsulation, AutoReportsAShortMarginAsWhatNoCoreChanges) {
    const CliRun run = runCli(charger({"--core", "auto", "--margin", "2", "--json"}));
    // The status stays 0 although the check is of level error; --strict is not given.
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::parse(run.out);
    // Exactly one entry: the fault is listed once, not once for each core tried. The assertion
    // also guards the index 0 below.
    ASSERT_EQ(json["noCoreChanges"].size(), 1u) << json["noCoreChanges"];
    EXPECT_TRUE(json["noCoreChanges"][0].get<std::string>().starts_with("creepage-short (error)"));
    // The last candidate tried is marked as passed in spite of the error above.
    EXPECT_TRUE(json["candidates"].back()["passed"]);
}

} // namespace
} // namespace varnesk::test
