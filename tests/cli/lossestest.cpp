// The build's losses and temperature on the command line: the charger built on the smallest core
// that runs cool enough, the material catalogue listed, and bad material and ambient options.

#include "clirun.h"
#include "csvcells.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs the command line through runCli and checks what it reports about a build's losses and
// temperature, mostly by parsing the JSON output and otherwise by searching the printed table. One
// helper supplies the charger's arguments, which end in the items design, choose, verify and
// build, and appends a test's own options after them. The batch test spells out its own list,
// because there Vor comes from the input rows. The last test covers the material list and the
// option errors. The tests share no state, so their order does not matter.
std::vector<std::string> charger(std::vector<std::string> extra) {
    std::vector<std::string> args = {"ssr",   "Vo=5",   "Io=2",   "Iocp=2.5",  "Vovp=6",  "Vf=0.45",
                                     "ef=82", "Vor=90", "f=65",   "Bmax=3000", "Krf=0.6", "--core",
                                     "auto",  "design", "choose", "verify",    "build"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(CliLosses, ChargerPicksACoreThatStaysBelowBothLimits) {
    // The two ambients make different limits bind. At 40 °C a rise of 40 reaches only 80 °C, so
    // the rise limit is met first; at 120 °C the 130 °C hot spot leaves room for a rise of just
    // 10.
    struct Case {
        const char* ambient;
        bool someCoreTooHot; // a smaller core that fits is rejected for its hot spot alone
    };
    // At 120 °C a core whose high-line point alone runs hotter than 130 °C is passed over too.
    for (const Case& c : {Case{"40", false}, Case{"120", true}}) {
        SCOPED_TRACE(c.ambient);
        const CliRun run = runCli(charger({"--json", "--ambient", c.ambient}));
        // A failed run has to end the test here, since parsing its output as JSON would throw and
        // hide the error text.
        ASSERT_EQ(run.status, 0) << run.err;
        const Json json = Json::parse(run.out);
        const Json& build = json["build"];
        EXPECT_TRUE(build["core"].get<std::string>().starts_with("EPC ")) << build["core"];
        EXPECT_EQ(build["material"], "PC44"); // the core's own: the EPC cores are catalogued in PC44
        const Json& losses = build["losses"];
        EXPECT_GT(losses["core"].get<double>(), 0);
        double sum = losses["core"].get<double>();
        for (const char* winding : {"primary", "secondary", "auxiliary"}) {
            // Checked before the read below: operator[] on a const Json must not be given a key
            // that is absent.
            ASSERT_TRUE(losses["windings"].contains(winding)) << winding;
            sum += losses["windings"][winding].get<double>();
        }
        EXPECT_NEAR(losses["total"].get<double>(), sum, 1e-12);
        const Json& t = build["temperature"];
        EXPECT_EQ(t["ambient"].get<double>(), std::stod(c.ambient));
        EXPECT_GT(t["rise"].get<double>(), 0);
        EXPECT_LE(t["rise"].get<double>(), 40);
        EXPECT_LE(t["hotSpot"].get<double>(), 130);
        EXPECT_NEAR(t["hotSpot"].get<double>(), t["ambient"].get<double>() + t["rise"].get<double>(), 1e-9);
        EXPECT_GE(t["rounds"].get<int>(), 2);
        // Looks for a candidate whose reasons are all about the hot spot. One that also has
        // another reason does not count, and the test for empty reasons is needed because all_of
        // is true of an empty list, which would count a candidate without reasons as too hot.
        const bool tooHot = std::ranges::any_of(json["candidates"], [](const Json& candidate) {
            const Json& reasons = candidate["reasons"];
            return !reasons.empty() && std::ranges::all_of(reasons, [](const Json& reason) {
                const std::string r = reason.get<std::string>();
                return r.starts_with("hot-spot (error)") || r.starts_with("low-line-hot-spot (error)") ||
                       r.starts_with("high-line-hot-spot (error)");
            });
        });
        EXPECT_EQ(tooHot, c.someCoreTooHot);
    }
    // The material is typed in lower case and shown as PC95. No --ambient is given, so the 40 °C
    // in the expected lines is the default.
    const CliRun table = runCli(charger({"--material", "pc95", "--explain"}));
    ASSERT_EQ(table.status, 0) << table.err;
    for (const char* line :
         {"  material            PC95 (TDK;", "  core loss    ", "  secondary loss", "  total loss  ",
          "  temperature         ambient 40 °C, rise ",
          // The estimate's formulas explained after the build's other steps.
          "\n    Pv = ki × dB ^ beta × fHz ^ alpha × (D ^ (1 - alpha) + Ds ^ (1 - alpha)) × kT = ",
          "\n    PwS = RdcS × (ImS × ImS + SacS) = ", "\n    Ths = Ta + Ploss × Rth = 40 + "})
        EXPECT_NE(table.out.find(line), std::string::npos) << line;
}

TEST(CliLosses, BatchColumnsCarryTheTotalLossAndTheHotSpot) {
    // The same two designs as CSV and as JSON lines: the columns hold the JSON's numbers.
    const std::vector<std::string> args = {"ssr",      "--batch", "--core",  "ETD 29", "Vo=5", "Io=2",
                                           "Iocp=2.5", "Vovp=6",  "Vf=0.45", "ef=82",  "f=65", "Bmax=3000",
                                           "Krf=0.6",  "design",  "choose",  "verify", "build"};
    // Vor is the only column of the input, and the other values come from the arguments. The
    // header and two rows in give a header and two rows out.
    const CliRun csv = runCli(args, "Vor\n90\n110\n");
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const CliRun json = runCli(jsonArgs, "Vor\n90\n110\n");
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::vector<std::string>> rows = parseCsv(csv.out);
    ASSERT_EQ(rows.size(), 3u);
    // The columns are indexed from the end, and size() - 2 would wrap round to a huge index on a
    // shorter row.
    ASSERT_GE(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][rows[0].size() - 2], "totalLoss");
    EXPECT_EQ(rows[0].back(), "hotSpot");
    std::istringstream lines(json.out);
    std::string line;
    // Starts at 1 because the CSV has a header and the JSON lines have none: CSV row 1 belongs to
    // the first JSON line.
    for (std::size_t i = 1; i < rows.size() && std::getline(lines, line); ++i) {
        const Json build = Json::parse(line)["build"];
        ASSERT_EQ(rows[i].size(), rows[0].size());
        const double total = std::stod(rows[i][rows[i].size() - 2]);
        const double hot = std::stod(rows[i].back());
        // The tolerance is relative, so it scales with the value: a loss of 0.5 W may differ by
        // 5e-13.
        EXPECT_NEAR(total, build["losses"]["total"].get<double>(), 1e-12 * total);
        EXPECT_NEAR(hot, build["temperature"]["hotSpot"].get<double>(), 1e-12 * hot);
        EXPECT_GT(hot, 40);
    }
}

// A core catalogued in PC44 is built in PC44 unless --material names another.
TEST(CliLosses, TheCoresOwnMaterialUnlessOverridden) {
    for (const auto& [option, used] :
         {std::pair<std::vector<std::string>, const char*>{{}, "PC44"}, {{"--material", "n87"}, "N87"}}) {
        // The core replaces "auto" in place and the option goes to the end, so both runs differ in
        // the material alone. This relies on charger() containing "auto", as the result of find is
        // written through unchecked.
        std::vector<std::string> args = charger({"--json"});
        *std::ranges::find(args, "auto") = "EPC 25";
        args.insert(args.end(), option.begin(), option.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Json::parse(run.out)["build"]["material"], used);
    }
}

TEST(CliLosses, MaterialsListAndBadOptions) {
    const CliRun table = runCli({"ssr", "--materials"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(table.out.starts_with("material  maker "));
    EXPECT_NE(table.out.find("\n3C90      Ferroxcube  "), std::string::npos);
    const CliRun json = runCli({"ssr", "--materials", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json list = Json::parse(json.out);
    // A lower bound, so that materials can be added without changing the test.
    EXPECT_GE(list.size(), 6u);
    for (const Json& m : list)
        EXPECT_FALSE(m["basis"].get<std::string>().empty()) << m["material"];

    struct Bad {
        std::vector<std::string> args;
        const char* error;
    };
    // In order: an unknown name with a near match, an ambient just below the range, two catalogues
    // asked for at once, and a catalogue combined with an item.
    const Bad bad[] = {
        {{"ssr", "--material", "N88", "--core", "auto", "build"},
         "varnesk-cli: no material 'N88' in the material catalogue (--materials lists it); did you mean "
         "'N87'?\n"},
        {{"ssr", "--ambient", "-70", "--core", "auto", "build"},
         "varnesk-cli: bad --ambient '-70': give a temperature from -60 to 200 in °C\n"},
        {{"ssr", "--materials", "--cores"},
         "varnesk-cli: --cores, --wires and --materials list one catalogue each: give one\n"},
        {{"ssr", "--materials", "design"},
         "varnesk-cli: --materials lists a catalogue and takes no ITEM, --fields, --batch or --sweep\n"},
    };
    for (const Bad& b : bad) {
        const CliRun run = runCli(b.args);
        EXPECT_EQ(run.status, 2);
        // Only the start is compared, so further text may follow the message.
        EXPECT_TRUE(run.err.starts_with(b.error)) << run.err;
    }
}

} // namespace
} // namespace varnesk::test
