// A page that is only its model, its layout and one line of registration: a build of the
// command-line tool that links them computes it, lists it and writes its report.

#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

TEST(GapPage, IsAPageOfTheToolItIsLinkedInto) {
    const CliRun run = runCli({"gap", "design", "verify", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::parse(run.out);
    EXPECT_EQ(json["page"], "gap");
    // 1.25663704e-6 × 35 × 96² / 1.6, and the same over the chosen 0.2 mm.
    EXPECT_EQ(json["fields"]["Lg"], "0.253338027264");
    EXPECT_EQ(json["fields"]["zLp"], "2.026704218112");
    ASSERT_EQ(json["checks"].size(), 1u) << json["checks"];
    EXPECT_EQ(json["checks"][0]["id"], "zlp-deviation");

    const CliRun fields = runCli({"gap", "--fields", "--language=en"});
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_EQ(lines(fields.out).size(), 7u) << fields.out; // a heading and six fields
    EXPECT_NE(fields.out.find("Chosen air gap: (zLg)"), std::string::npos) << fields.out;

    // After the tool's own pages, which stay as they were.
    expectUsageError({"gapp"}, "(pages: psr, ssr, gap); did you mean 'gap'?");
    EXPECT_EQ(runCli({"psr", "design", "--json"}).status, 0);
}

TEST(GapPage, StopsAndChecksAsAnyPageDoes) {
    const CliRun run = runCli({"gap", "Lp=0", "design"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("Lg"), std::string::npos) << run.err;
    const CliRun zero = runCli({"gap", "Np=0", "design", "--json"});
    const Json json = Json::parse(zero.out);
    ASSERT_EQ(json["checks"].size(), 1u) << zero.out;
    EXPECT_EQ(json["checks"][0]["id"], "lg-positive");
}

// The page has no build recipe: its words leave build out, and build is refused as a calculation
// it lacks.
TEST(GapPage, TakesTheWordsOfItsActionsOnly) {
    const CliRun typo = runCli({"gap", "desing"});
    // The first line is the program's; an instrumented build may add its profiler's after it.
    EXPECT_TRUE(
        typo.err.starts_with("varnesk-cli: unknown item 'desing': expected NAME=TEXT or one of clear, "
                             "design, verify; did you mean 'design'?\n"))
        << typo.err;
    const CliRun build = runCli({"gap", "--core", "ETD 34", "design", "build"});
    EXPECT_EQ(build.status, 2);
    EXPECT_EQ(build.out, "");
    EXPECT_TRUE(build.err.starts_with("varnesk-cli: page gap has no build calculation yet\n")) << build.err;
}

TEST(GapPage, HasADesignReport) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("varnesk-gap-report-" + std::to_string(::getpid()) + ".html");
    const CliRun run = runCli({"gap", "design", "verify", "--report", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream html;
    html << in.rdbuf();
    std::filesystem::remove(file);
    for (const char* shown :
         {"Page <b>GAP</b>", "0.253338027264", "0.00000125663704 × Ae × Np × Np / Lp", "zlp-deviation",
          "id=\"figure-sweep\"", "id=\"figure-deviation\"", "primary inductance"})
        EXPECT_NE(html.str().find(shown), std::string::npos) << shown;
}

} // namespace
} // namespace varnesk::test
