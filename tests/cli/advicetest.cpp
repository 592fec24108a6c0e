// Explanations, checks, choose and --strict on the command line: their JSON shape, the table's
// sections and the exit status.

#include "clirun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// Records what the program printed on both streams before parsing, because parse throws on bad
// JSON and would hide it.
Json parse(const CliRun& run) {
    EXPECT_TRUE(Json::accept(run.out)) << run.out << run.err;
    return Json::parse(run.out);
}

TEST(CliAdvice, JsonListsTheOverCurrentFluxCheckWithItsFields) {
    const CliRun run = runCli({"ssr", "design", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = parse(run);
    EXPECT_FALSE(json.contains("explain"));
    ASSERT_TRUE(json["checks"].is_array());
    // Stops the test here on an empty list, before its first element is used.
    ASSERT_GE(json["checks"].size(), 1u);
    const Json& first = json["checks"][0];
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order they were printed, so the comparison below covers
    // their order too; plain json would sort them.
    for (const auto& item : first.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "level", "fields", "message", "advice"}));
    EXPECT_EQ(first["id"], "bmocp-saturation");
    EXPECT_EQ(first["level"], "warning");
    EXPECT_EQ(first["fields"], Json::array({"Bmocp"}));

    // Where no check fires the key is still there, with an empty list.
    EXPECT_EQ(parse(runCli({"psr", "design", "verify", "--json"}))["checks"], Json::array());
}

TEST(CliAdvice, ExplainGivesEveryStepRunWithItsOperandsAndTheStopsReason) {
    const Json json = parse(runCli({"psr", "Vocc=0", "design", "--explain", "--json"}));
    const Json& explain = json["explain"];
    ASSERT_EQ(explain.size(), 11u); // ten steps written, the eleventh stopped
    // Operands are given as texts, in the order the formula names them, without its constant: 2 *
    // 0.45 * 2 / 3.19548872180451 / 0.9 = 0.625882352941177.
    EXPECT_EQ(explain[1],
              Json({{"action", "design"},
                    {"field", "Ipeak"},
                    {"formula", "2 * Io * Kt / n / C"},
                    {"operands", {{"Io", "0.45"}, {"Kt", "2"}, {"n", "3.19548872180451"}, {"C", "0.9"}}},
                    {"text", "0.625882352941177"}}));
    EXPECT_EQ(explain[10]["field"], "Rocc");
    EXPECT_EQ(explain[10]["reason"], "division by zero");
    // The stopped step has a reason in place of a text, since nothing was written for it.
    EXPECT_FALSE(explain[10].contains("text"));
    for (const Json& e : explain) {
        if (e.contains("text")) {
            // The explained text must be the one the field ends with, which holds because design
            // writes a result once.
            EXPECT_EQ(e["text"], json["fields"][e["field"].get<std::string>()]);
        }
    }
}

TEST(CliAdvice, TableEndsWithExplanationsAndChecksOnlyWhenAsked) {
    const CliRun plain = runCli({"psr", "design"});
    // Checks need no option, as the ssr run below shows; at the psr defaults none fires, and then
    // the table leaves out the heading.
    EXPECT_EQ(plain.out.find("Checks:"), std::string::npos);
    EXPECT_EQ(plain.out.find("Explanations:"), std::string::npos);

    const CliRun explained = runCli({"psr", "design", "choose", "verify", "--explain"});
    ASSERT_EQ(explained.status, 0) << explained.err;
    // The formula is shown twice, with names and then with the operands' texts: 85 / 26.6 gives
    // 3.19548872180451.
    EXPECT_NE(explained.out.find("\nExplanations:\n  design:\n    n = Vor / (Vo + Vf) = 85 / (26.5 + 0.1) = "
                                 "3.19548872180451\n"),
              std::string::npos)
        << explained.out;
    // The turns 89 and 28 are those that choose put into the panel before verify read them;
    // without choose zNp would still be 96.
    EXPECT_NE(explained.out.find("    zn = zNp / zNs = 89 / 28 = 3.17857142857143\n"), std::string::npos);

    const CliRun ssr = runCli({"ssr", "design"});
    const auto checks = ssr.out.find("\nChecks:\n  warning bmocp-saturation (Bmocp): ");
    ASSERT_NE(checks, std::string::npos) << ssr.out;
    // Searches from the heading on, so the advice has to stand below its check.
    EXPECT_NE(ssr.out.find("    advice: ", checks), std::string::npos);
}

TEST(CliAdvice, ChooseFillsTheVerificationPanelAndStopsLikeAChain) {
    const Json json = parse(runCli({"psr", "design", "choose", "--json"}));
    EXPECT_EQ(json["fields"]["zNp"], "89");
    EXPECT_EQ(json["fields"]["zNs"], "28");
    EXPECT_EQ(json["fields"]["zRs"], "1.21");
    EXPECT_EQ(json["fields"]["zRdown"], "56.2");

    const CliRun stopped = runCli({"psr", "choose", "--json"}); // nothing designed: Lp is "0"
    // One stop shows in three places: the exit status, the stops list and a sentence on standard
    // error. The output is still complete JSON.
    EXPECT_EQ(stopped.status, 3);
    EXPECT_EQ(parse(stopped)["stops"][0]["action"], "choose");
    EXPECT_EQ(parse(stopped)["stops"][0]["field"], "zLp");
    EXPECT_EQ(parse(stopped)["fields"]["zNp"], "96"); // nothing written
    EXPECT_NE(stopped.err.find("choose stopped at zLp: "), std::string::npos) << stopped.err;
}

// Status 0 means done, 2 a refused argument, 3 a calculation that stopped and 4 a check that fired
// under --strict.
TEST(CliAdvice, StrictAndTheSwitchRatingDecideTheExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // The limit is the rating times the default share of 80 %: 560 V allows 448 V, below the
    // 458.296 V designed, while 580 V allows 464 V and passes. Without --strict a fired check
    // leaves the status at 0.
    const Case cases[] = {
        {{"ssr", "design"}, 0},
        {{"ssr", "design", "--strict"}, 4},
        {{"psr", "design", "verify", "--strict"}, 0},
        {{"psr", "design", "--strict", "--switch-rating=560"}, 4}, // 458.296 V > 448 V
        {{"psr", "design", "--strict", "--switch-rating=580"}, 0},
        {{"ssr", "Vo=x", "design", "--strict"}, 3}, // a stop outranks the checks
        {{"psr", "--switch-rating=0"}, 2},
        {{"psr", "--switch-rating=abc"}, 2},
        {{"psr", "--decimal-symbol=,", "--switch-rating=600,5", "design", "--strict"}, 0},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args) << run.err;
        if (c.status == 2) {
            // The refusal has to name the option at fault.
            EXPECT_NE(run.err.find("--switch-rating"), std::string::npos) << run.err;
        }
    }
}

TEST(CliAdvice, NonsenseRequirementsAreErrorsAndChooseEndsAtOnce) {
    const Json negative = parse(runCli({"ssr", "Io=-2", "design", "--json"}));
    ASSERT_FALSE(negative["checks"].empty());
    // The error is expected at the head of the list, ahead of whatever else fires for this design.
    EXPECT_EQ(negative["checks"][0]["id"], "io-positive");
    EXPECT_EQ(negative["checks"][0]["level"], "error");
    EXPECT_EQ(negative["checks"][0]["message"], "the rated output current Io is -2 A: it must be above zero");

    // The search for turns gives up at once where none can fit: no area, a threshold of 1e-320.
    const CliRun unbuildable = runCli({"psr", "Ae=0", "Vthoc=1e-320", "design", "choose", "--json"});
    EXPECT_EQ(unbuildable.status, 3);
    const Json stops = parse(unbuildable)["stops"];
    // Two stops, because choose still runs after design has stopped.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]["field"], "Np");
    EXPECT_EQ(stops[1], Json({{"action", "choose"},
                              {"field", "zNs"},
                              {"reason", "zBm cannot be computed for these parts: division by zero"}}));
}

TEST(CliAdvice, CheckParametersAreOptionsWithTheirDefaultsInTheHelp) {
    const CliRun help = runCli({"psr", "--help"});
    ASSERT_EQ(help.status, 0);
    // Later searches start here, so a matching line elsewhere in the help does not count. The line
    // breaks around each text make it match a whole line.
    const auto section = help.out.find("\nCheck parameters:\n");
    ASSERT_NE(section, std::string::npos) << help.out;
    for (const char* line :
         {"\n  --switch-rating=V (default 650 V)\n", "\n  --switch-share=PERCENT (default 80 %)\n",
          "\n  --flux-limit=GS (default 3500 Gs)\n", "\n  --saturation=GS (default 3900 Gs)\n",
          "\n  --rdown-lowest=KOHM (default 20 kΩ)\n", "\n  --boundary-band=N (default 0.005)\n"})
        EXPECT_NE(help.out.find(line, section), std::string::npos) << line;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string checks; // the ids fired, or the start of the refusal
    };
    // The numbers behind the cases: Bm is 3300 by default, above a limit of 3000 but below the
    // usual 3500. A share of 70 % of 650 V is 455 V, and 68,9 % is 447.85 V, both under the
    // designed 458.296 V. With Bm at 4000 only the saturation check is expected, although the flux
    // limit of 3500 is passed as well.
    const Case cases[] = {
        {{"Vor=55", "design"}, 0, "vor-range"},
        {{"Vor=55", "design", "--vor-lowest=50"}, 0, ""},
        {{"design", "--flux-limit=3000"}, 0, "bm-limit"},
        {{"Bm=4000", "design", "--saturation=3000", "--saturation-margin=0"}, 0, "bm-saturated"},
        {{"design", "--switch-share=70"}, 0, "vmosds-rating"},
        {{"design", "--decimal-symbol=,", "--switch-share=68,9"}, 0, "vmosds-rating"},
        {{"design", "--switch-share=0"},
         2,
         "varnesk-cli: bad --switch-share '0': give the share in per cent, a number above 0 and at most "
         "100\n"},
        {{"design", "--saturation-margin=-1"},
         2,
         "varnesk-cli: bad --saturation-margin '-1': give the margin in per cent, a number at least 0\n"},
        {{"design", "--switch-rating=abc"},
         2,
         "varnesk-cli: bad --switch-rating 'abc': give the rating in volts, a number above 0\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"psr", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        SCOPED_TRACE(::testing::PrintToString(args));
        ASSERT_EQ(run.status, c.status) << run.err;
        if (c.status == 2) {
            // A refusal is compared to its last character, and there is no JSON to read after it.
            EXPECT_EQ(run.err, c.checks);
            continue;
        }
        // Joined in the order printed, so an additional check or another order fails the case too.
        std::string ids;
        const Json design = parse(run);
        for (const Json& f : design["checks"]) {
            if (!ids.empty())
                ids += ' ';
            ids += f["id"].get<std::string>();
        }
        EXPECT_EQ(ids, c.checks);
    }
}

} // namespace
} // namespace varnesk::test
