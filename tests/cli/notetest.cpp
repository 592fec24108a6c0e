// Checks of level note: a design on which only notes fire passes, so --strict does not fail on
// it and --passing keeps it, while the summaries still count the note. Run on the test build
// whose psr page has the note vo-note, firing from Vo = 20 V on.

#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

TEST(CliNote, ANoteAloneNeitherFailsStrictNorIsLeftOutByPassing) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::vector<std::string> checks; // the ids of each design written
        std::string err;
    } cases[] = {
        {{"Vo=26.5"}, "", 0, {"vo-note"}, ""},
        {{"Vo=26.5", "Vor=50"}, "", 4, {"vor-range zvor-range vo-note"}, ""},
        {{"--batch"}, "Vo,Vor\n26.5,85\n12,85\n", 0, {"vo-note", ""}, ""},
        {{"--batch", "--passing"},
         "Vo,Vor\n26.5,85\n12,50\n26.5,50\n",
         0,
         {"vo-note"},
         "varnesk-cli: a warning or error check fired in 2 of 3 rows (left out by --passing)\n"
         "varnesk-cli: check vor-range (warning) fired on 2 of 3 rows\n"
         "varnesk-cli: check zvor-range (warning) fired on 2 of 3 rows\n"
         "varnesk-cli: check vo-note (note) fired on 2 of 3 rows\n"},
        {{"--sweep", "Vo=12:26.5:2", "--sweep", "Vor=50:85:2", "--passing"},
         "",
         0,
         {"", "vo-note"},
         "varnesk-cli: 4 designs computed, 2 passing; a calculation stopped early in 0, a warning or error "
         "check fired on 2\n"
         "varnesk-cli: check vor-range (warning) fired on 2 of 4 designs\n"
         "varnesk-cli: check zvor-range (warning) fired on 2 of 4 designs\n"
         "varnesk-cli: check vo-note (note) fired on 2 of 4 designs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"psr", "--json", "--strict"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"design", "choose", "verify"});
        const CliRun run = runProgram(VARNESK_CLI_NOTE, args, c.input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // One design prints one indented object; a batch or a sweep an object a line.
        std::vector<Json> designs;
        if (c.args.front().starts_with("--"))
            for (const std::string& line : lines(run.out))
                designs.push_back(Json::parse(line));
        else
            designs.push_back(Json::parse(run.out));
        std::vector<std::string> checks;
        for (const Json& design : designs) {
            std::string ids;
            for (const Json& check : design["checks"]) {
                ids.append(ids.empty() ? "" : " ").append(check["id"].get<std::string>());
                EXPECT_EQ(check["level"] == "note", check["id"] == "vo-note") << check;
            }
            checks.push_back(ids);
        }
        EXPECT_EQ(checks, c.checks);
    }
}

} // namespace
} // namespace varnesk::test
