// Hostile texts through varnesk-cli as a user runs it: as arguments, and ten megabytes as a
// CSV cell on standard input. No crash, the stop named where the reading rule puts it, the
// text kept, and the output still valid JSON.

#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk {
namespace {

using test::runCli;

struct CliCase {
    const char* name;
    std::string text;
    std::string shown; // the text in the JSON output
};

std::vector<CliCase> argumentCases() {
    return {
        {"empty", "", ""},
        {"spaces only", "   ", "   "},
        {"a tab", "\t12", "\t12"},
        {"invalid UTF-8",
         "\xff"
         "12",
         "\uFFFD"
         "12"},
        {"right-to-left mark", "\u200F12", "\u200F12"},
        {"full-width digits", "１２", "１２"},
        {"infinity sign", "∞", "∞"},
        {"NaN", "NaN", "NaN"},
        {"1E5000", "1E5000", "1E5000"},
        {"1E-5000", "1E-5000", "1E-5000"},
        {"100 kB of digits", std::string(100'000, '7'), std::string(100'000, '7')},
        {"100 kB of digits and x", std::string(100'000, '7') + "x", std::string(100'000, '7') + "x"},
    };
}

// PSR's design reads Vo in its first step, which writes n: an unreadable Vo stops it there
// and leaves every result at its old text.
TEST(HostileCli, UnreadableArgumentStopsTheFirstStep) {
    for (const CliCase& c : argumentCases()) {
        SCOPED_TRACE(c.name);
        const auto run = runCli({"psr", "Vo=" + c.text, "design", "--json"});
        ASSERT_EQ(run.status, 3) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["fields"]["Vo"], c.shown);
        EXPECT_EQ(json["fields"]["n"], "0");
        ASSERT_EQ(json["stops"].size(), 1u);
        EXPECT_EQ(json["stops"][0]["action"], "design");
        EXPECT_EQ(json["stops"][0]["field"], "n");
        EXPECT_FALSE(run.err.empty());
    }
}

TEST(HostileCli, TableShowsControlCharactersAsEscapes) {
    const auto run = runCli({"psr", std::string("Vo=1\t2\n"), "design"});
    ASSERT_EQ(run.status, 3);
    EXPECT_EQ(run.out.find('\t'), std::string::npos);
    EXPECT_NE(run.out.find("1\\t2\\n"), std::string::npos);
}

// Ten megabytes in one CSV cell: read whole, kept whole, and a readable one computes as its
// short form does.
TEST(HostileCli, TenMegabyteCellInBatch) {
    const std::string digits(10'000'000, '3');
    const auto batch = [](const std::string& cell) {
        return runCli({"psr", "--batch", "--json", "design"}, "Vo\n" + cell + "\n");
    };

    for (const std::string& bad : {digits, digits + "x",
                                   std::string("1\0"
                                               "2",
                                               3)}) {
        const auto run = batch(bad);
        ASSERT_EQ(run.status, 3) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_TRUE(json["fields"]["Vo"] == bad);
        EXPECT_EQ(json["stops"][0]["field"], "n");
    }

    const auto longRun = batch(std::string(10'000'000, '0') + "12");
    const auto shortRun = batch("12");
    ASSERT_EQ(longRun.status, 0) << longRun.err;
    ASSERT_EQ(shortRun.status, 0) << shortRun.err;
    auto longJson = nlohmann::json::parse(longRun.out);
    auto shortJson = nlohmann::json::parse(shortRun.out);
    EXPECT_EQ(longJson["fields"]["Vo"].get<std::string>().size(), 10'000'002u);
    longJson["fields"].erase("Vo");
    shortJson["fields"].erase("Vo");
    EXPECT_EQ(longJson, shortJson);
}

} // namespace
} // namespace varnesk
