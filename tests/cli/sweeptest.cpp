// Sweeps: the grid's order and value texts, each design as the single form computes it, the
// same output for any number of jobs, --passing, the summary and the usage errors.

#include "clirun.h"
#include "csvcells.h"

#include "model/page.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;
using Rows = std::vector<std::vector<std::string>>;

// Runs sweeps and batches and holds their output against a second source: value texts written out
// here, the same design run singly, a run with another number of jobs, or counts taken from the
// JSON lines. For the CSV, columnOf finds a column by its heading, and at() throws on the data
// rows if the heading is missing. For the summaries, countDesigns reads the JSON output, and
// sweepSummary and checkLines turn its counts into the expected standard error. Both sides must
// keep the checks in the page's table order.
std::vector<std::string> columnOf(const Rows& rows, std::string_view name) {
    const auto at =
        static_cast<std::size_t>(std::find(rows.at(0).begin(), rows[0].end(), name) - rows[0].begin());
    std::vector<std::string> cells;
    for (std::size_t r = 1; r < rows.size(); ++r)
        cells.push_back(rows[r].at(at));
    return cells;
}

// The lists columns and names run in parallel: columns[i] holds the cells below the heading
// names[i]. The first column also sets how many rows are expected, so all columns of a case need
// the same length.
struct GridCase {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::vector<std::string>> columns; // per swept field, top to bottom
    std::vector<std::string> names;
};

// The values are spread evenly with both ends included: 60:100:3 has a step of (100 − 60) ÷ 2 =
// 20. The first sweep changes slowest, as an outer loop would. A COUNT of 1 leaves no interval to
// divide, so FROM is the value. Writing at 15 digits hides binary rounding, so three tenths appear
// as 0.3 and not as 0.30000000000000004.
TEST(CliSweep, GridOrderAndValueTexts) {
    const GridCase cases[] = {
        {"first sweep outermost",
         {"--sweep", "Vor=60:100:3", "--sweep", "Bm=2500:3400:2"},
         {{"60", "60", "80", "80", "100", "100"}, {"2500", "3400", "2500", "3400", "2500", "3400"}},
         {"Vor", "Bm"}},
        {"steps of an inexact tenth are written at 15 digits",
         {"--sweep=Vf=0:1:11"},
         {{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
         {"Vf"}},
        {"ends typed as their number texts, downwards",
         {"--sweep", "Vo=+12.50:1e1:3"},
         {{"12.5", "11.25", "10"}},
         {"Vo"}},
        {"a third of the way",
         {"--sweep", "Io=0.1:0.2:4"},
         {{"0.1", "0.133333333333333", "0.166666666666667", "0.2"}},
         {"Io"}},
        {"COUNT 1 gives FROM",
         {"--sweep", "Vo=7:9:1", "--sweep", "Io=1:2:2"},
         {{"7", "7"}, {"1", "2"}},
         {"Vo", "Io"}},
        {"a comma decimal symbol",
         {"--decimal-symbol=,", "--sweep", "Vf=0,1:0,2:3"},
         {{"0,1", "0,15", "0,2"}},
         {"Vf"}},
        {"FROM equal to TO", {"--sweep", "Vo=5:5:2"}, {{"5", "5"}}, {"Vo"}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"psr"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Rows rows = parseCsv(run.out);
        // The heading line makes one row more than there are designs.
        ASSERT_EQ(rows.size(), c.columns[0].size() + 1);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(columnOf(rows, c.names[i]), c.columns[i]) << c.names[i];
        // A row holds the page's fields and two closing columns, the last of which is checks.
        EXPECT_EQ(rows[1].size(), psrPage().fields.size() + 2);
        EXPECT_EQ(rows[0].back(), "checks");
    }
}

// The sweeps give 3 × 2 × 2 = 12 designs, one JSON object on each line. The comma has to work in
// the fixed text of Vf as it does in a single run.
TEST(CliSweep, EachDesignIsTheSingleFormWithTheSameTexts) {
    const CliRun sweep =
        runCli({"ssr", "--json", "Vo=5", "Vf=0,4", "--decimal-symbol=,", "--sweep", "Vor=80:120:3", "--sweep",
                "Bmax=3000:3400:2", "--sweep", "Io=0:1:2", "design", "verify"});
    EXPECT_EQ(sweep.status, 3) << sweep.err; // Io = 0 stops the design
    const std::vector<std::string> objects = lines(sweep.out);
    ASSERT_EQ(objects.size(), 12u);
    // The loops nest in the order of the --sweep options, so this index walks the output lines in
    // step with them.
    std::size_t i = 0;
    for (const char* vor : {"80", "100", "120"})
        for (const char* bmax : {"3000", "3400"})
            for (const char* io : {"0", "1"}) {
                const CliRun single = runCli({"ssr", "--json", "--decimal-symbol=,", "Vo=5", "Vf=0,4",
                                              std::string("Vor=") + vor, std::string("Bmax=") + bmax,
                                              std::string("Io=") + io, "design", "verify"});
                // Both sides are parsed, so the content and the order of the keys count, but not
                // the line layout.
                EXPECT_EQ(Json::parse(objects[i]), Json::parse(single.out))
                    << vor << " " << bmax << " " << io;
                ++i;
            }
}

TEST(CliSweep, OutputIsTheSameForAnyNumberOfJobs) {
    // Some designs stop (Vf = 0 with Vo = 0), and the grid spans many chunks.
    for (const char* format : {"--json", "--delimiter=,"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> args{"psr",     format,       "--sweep", "Vo=0:30:31",
                                            "--sweep", "Vf=0:0.5:6", "--sweep", "Bm=2500:3400:7",
                                            "design",  "verify"};
        // The run with one job becomes the reference for the others. Were its output empty, the
        // next run would take its place, but the line count below would still catch it if all were
        // empty.
        std::string first;
        for (const char* jobs : {"--jobs=1", "--jobs=2", "--jobs=7"}) {
            std::vector<std::string> withJobs = args;
            withJobs.push_back(jobs);
            const CliRun run = runCli(withJobs);
            EXPECT_EQ(run.status, 3) << run.err;
            if (first.empty())
                first = run.out;
            else
                EXPECT_TRUE(run.out == first) << jobs; // not printed: megabytes
        }
        // The grid has 31 × 6 × 7 = 1302 designs. JSON gives a line for each; CSV adds its heading
        // and gives 1303.
        EXPECT_EQ(lines(first).size(), 31u * 6 * 7 + (format == std::string("--json") ? 0 : 1));
    }
}

// What the designs of a JSON output come to, counted from the output itself.
struct Counted {
    // A design that both stops and fires a warning counts in stopped and in serious, so these two
    // cannot be added up to a number of designs.
    std::size_t designs = 0;
    std::size_t stopped = 0;
    std::size_t serious = 0;        // designs with a warning or an error
    std::vector<std::size_t> fired; // designs each check fired on, in the page's table order
    std::string passing;            // the lines of the designs that pass
};

// The counters are sized from the page first, one for each check it knows. An id the page does not
// have gives the index behind the last counter, and at() then throws instead of counting it
// elsewhere.
Counted countDesigns(const PageSpec& page, const std::string& jsonLines) {
    Counted c;
    c.fired.assign(page.checks.size(), 0);
    for (const std::string& line : lines(jsonLines)) {
        const Json design = Json::parse(line);
        ++c.designs;
        // The line is kept exactly as written, so the collected text can be compared byte for byte
        // with the output of a --passing run.
        if (passes(design))
            c.passing += line + "\n";
        c.stopped += design["stops"].empty() ? 0 : 1;
        bool serious = false;
        for (const Json& fired : design["checks"]) {
            const auto at = std::find_if(page.checks.begin(), page.checks.end(), [&](const CheckSpec& check) {
                return check.id == fired["id"].get<std::string>();
            });
            ++c.fired.at(static_cast<std::size_t>(at - page.checks.begin()));
            // Only notes are harmless here. The flag makes a design count once in serious however
            // many of its checks fired.
            serious = serious || fired["level"] != "note";
        }
        c.serious += serious ? 1 : 0;
    }
    return c;
}

// The summary's line for each check that fired, in the page's table order.
std::string checkLines(const PageSpec& page, const Counted& c, const std::string& designs) {
    // Checks that never fired get no line. The last parameter is the noun the sentence ends with:
    // designs for a sweep and rows for a batch.
    std::string text;
    for (std::size_t i = 0; i < c.fired.size(); ++i)
        if (c.fired[i] > 0)
            text += "varnesk-cli: check " + std::string(page.checks[i].id) + " (" +
                    std::string(levelName(page.checks[i].level)) + ") fired on " +
                    std::to_string(c.fired[i]) + " of " + std::to_string(c.designs) + " " + designs + "\n";
    return text;
}

// The number of passing designs is taken from the collected lines. The summary covers every design
// computed, so the same text is expected with and without --passing.
std::string sweepSummary(const PageSpec& page, const Counted& c) {
    return "varnesk-cli: " + std::to_string(c.designs) + " designs computed, " +
           std::to_string(lines(c.passing).size()) + " passing; a calculation stopped early in " +
           std::to_string(c.stopped) + ", a warning or error check fired on " + std::to_string(c.serious) +
           "\n" + checkLines(page, c, "designs");
}

TEST(CliSweep, PassingAgreesWithTheFullOutputAndTheSummaryCountsIt) {
    // Vo = 0 stops the design; Vor and Bm cross their ranges.
    const std::vector<std::string> args{"psr",     "--json",       "--sweep", "Vo=0:24:3",
                                        "--sweep", "Vor=50:100:3", "--sweep", "Bm=2500:3700:3",
                                        "design",  "choose",       "verify"};
    const CliRun all = runCli(args);
    std::vector<std::string> passingArgs = args;
    passingArgs.push_back("--passing");
    const CliRun passing = runCli(passingArgs);
    EXPECT_EQ(all.status, 3);
    // The designs that stopped are not written with --passing, so they do not raise the status,
    // though the summary still counts them.
    EXPECT_EQ(passing.status, 0) << passing.err;

    const Counted counted = countDesigns(psrPage(), all.out);
    const std::size_t kept = lines(counted.passing).size();
    EXPECT_EQ(passing.out, counted.passing);
    EXPECT_EQ(counted.designs, 27u);
    // These three guard the grid itself: some designs have to pass, some have to stop, and some
    // have to finish without passing. Without all three kinds, the comparisons below would prove
    // little.
    EXPECT_GT(kept, 0u);
    EXPECT_GT(counted.stopped, 0u);
    EXPECT_LT(kept + counted.stopped, 27u);
    EXPECT_EQ(all.err, sweepSummary(psrPage(), counted));
    EXPECT_EQ(passing.err, all.err);
}

// Designs are counted in chunks on several threads; the summary on standard error must count
// every design written, however the run is cut up.
TEST(CliSummary, CountsAgreeWithTheDesignsWrittenForAnyNumberOfJobs) {
    // Vor crosses its range and Vo = 0 stops the design, over several chunks of designs.
    std::string rows = "Vor,Vo\n";
    // The 400 values run from 50 to 149.75 in steps of a quarter, which a double holds exactly.
    // With two values of Vo each they make 800 rows, as many as the 400 × 2 designs of the sweep
    // case.
    for (int vor = 200; vor < 600; ++vor)
        for (const char* vo : {"0", "12"})
            rows += std::to_string(vor / 4.0) + "," + vo + "\n";
    const struct {
        bool batch;
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {false, {"--sweep", "Vor=50:150:400", "--sweep", "Vo=0:12:2"}, ""},
        {true, {"--batch", "--strict"}, rows},
    };
    for (const auto& c : cases) {
        for (const char* jobs : {"--jobs=1", "--jobs=2", "--jobs=7"}) {
            SCOPED_TRACE(std::string(c.batch ? "batch " : "sweep ") + jobs);
            std::vector<std::string> args{"psr", "--json", jobs};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"design", "choose", "verify"});
            const CliRun run = runCli(args, c.input);
            // The batch case also runs with --strict and has serious checks, yet the status is 3
            // and not 4: a stop takes precedence over a check.
            EXPECT_EQ(run.status, 3);
            const Counted counted = countDesigns(psrPage(), run.out);
            // This number is written into the batch sentences below, so a change to the rows has
            // to change it there as well.
            ASSERT_EQ(counted.designs, 800u);
            ASSERT_GT(counted.serious, 128u) << "fewer than a chunk's worth show nothing";
            if (!c.batch) {
                EXPECT_EQ(run.err, sweepSummary(psrPage(), counted));
                continue;
            }
            // A batch has no line for designs computed and passing. It gives one sentence for the
            // stops and one for the serious checks, then the lines of the checks.
            EXPECT_EQ(run.err, "varnesk-cli: a calculation stopped early in " +
                                   std::to_string(counted.stopped) +
                                   " of 800 rows (see the stops lists)\n"
                                   "varnesk-cli: a warning or error check fired in " +
                                   std::to_string(counted.serious) + " of 800 rows\n" +
                                   checkLines(psrPage(), counted, "rows"));
        }
    }
}

// A swept field may not be one that a pressed word writes, since the word would replace the swept
// value: n with design, Rup with clear. COUNT takes plain digits only, so 1e3 is refused although
// it is a whole number.
TEST(CliSweep, UsageErrorsNameTheFaultAndPrintNothing) {
    // Both ends of -1e308:1e308 are valid doubles, but their distance of 2e308 is not, so the
    // range is refused. The grid of 1000 × 1000 × 1001 is 1001000000 designs, just over the limit.
    // A COUNT of 23 digits exceeds a 64-bit integer and has to be told as too large, not wrap
    // round to a small number.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--sweep", "Voo=1:2:3"},
         "page psr has no field 'Voo' (in --sweep 'Voo=1:2:3'); did you mean 'Vo'?"},
        {{"--sweep", "n=1:2:3", "design"}, "n is a result that design writes"},
        {{"--sweep", "Rup=1:2:3", "clear"}, "Rup is a result that clear writes"},
        {{"--sweep", "Vo=1:2:0"}, "COUNT '0' is not a whole number of values, 1 or more"},
        {{"--sweep", "Vo=1:2:2.5"}, "COUNT '2.5'"},
        {{"--sweep", "Vo=1:2:-3"}, "COUNT '-3'"},
        {{"--sweep", "Vo=1:2:"}, "COUNT ''"},
        {{"--sweep", "Vo=1:2:1e3"}, "COUNT '1e3'"},
        {{"--sweep", "Vo=x:2:3"}, "FROM 'x' is not a number"},
        {{"--sweep", "Vo=1:2,5:3"}, "TO '2,5' is not a number (decimal symbol '.')"},
        {{"--sweep", "Vo=1:1e999:3"}, "TO '1e999' is not a number within the double range"},
        {{"--sweep", "Vo=-1e308:1e308:3"}, "beyond the double range"},
        {{"--sweep", "Vo=1:2"}, "give NAME=FROM:TO:COUNT"},
        {{"--sweep", "Vo=1:2:3:4"}, "give NAME=FROM:TO:COUNT"},
        {{"--sweep", "Vo"}, "give NAME=FROM:TO:COUNT"},
        {{"--sweep", "Vo=1:2:3", "--sweep", "Vo=4:5:6"}, "Vo is swept twice"},
        {{"Vo=5", "--sweep", "Vo=1:2:3"}, "Vo is also set by the item 'Vo=5'"},
        {{"--sweep", "Vo=1:2:1000", "--sweep", "Io=1:2:1000", "--sweep", "Vf=1:2:1001"},
         "grid of 1000 × 1000 × 1001 designs is larger than the 1000000000"},
        {{"--sweep", "Vo=1:2:99999999999999999999999"}, "larger than the 1000000000"},
        {{"--sweep", "Vo=1:2:3", "--batch"}, "--batch and --sweep exclude each other"},
        {{"--sweep", "Vo=1:2:3", "design", "Io=1"}, "'Io=1' after a word"},
        {{"--sweep", "Vo=1:2:3", "--jobs=0"}, "--jobs"},
        {{"--sweep", "Vo=1:2:3", "--delimiter=\""}, "bad --delimiter"},
        {{"--sweep", "Vo=1:2:3", "--delimiter=;;"}, "bad --delimiter"},
        {{"--passing"}, "--passing goes with --batch or --sweep"},
        {{"--jobs=2"}, "--jobs goes with --batch or --sweep"},
        {{"--delimiter=;"}, "--delimiter goes with --batch or --sweep"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"psr"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        expectUsageError(args, c.named);
    }
}

} // namespace
} // namespace varnesk::test

namespace varnesk::test {
namespace {

// The status follows the designs that are written. The sweep over 50 and 80 has one design with a
// warning, so --strict gives 4, but --passing drops that design and the status is 0. A stop gives
// 3 with or without --strict.
TEST(CliSweep, StrictSpeaksOfTheDesignsWritten) {
    // Vor = 50 is below its range (a warning); Vo = 0 stops the design.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--sweep", "Vor=80:85:2"}, 0},
        {{"--sweep", "Vor=50:80:2"}, 4},
        {{"--sweep", "Vor=50:80:2", "--passing"}, 0},
        {{"--sweep", "Vo=0:12:2"}, 3},
        {{"--sweep", "Vo=0:12:2", "--passing"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"psr", "design", "choose", "verify"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Only the 4 depends on --strict, so without it that case is expected to end with 0, while
        // 0 and 3 stay as they are.
        EXPECT_EQ(runCli(args).status, c.status == 4 ? 0 : c.status) << "without --strict";
        args.push_back("--strict");
        EXPECT_EQ(runCli(args).status, c.status);
    }
    const CliRun batch =
        runCli({"psr", "--batch", "--strict", "design", "choose", "verify"}, "Vor\n50\n80\n");
    // One row fires two checks. It counts once in the sentence about rows, and each check still
    // gets its own line.
    EXPECT_EQ(batch.status, 4);
    EXPECT_EQ(batch.err, "varnesk-cli: a warning or error check fired in 1 of 2 rows\n"
                         "varnesk-cli: check vor-range (warning) fired on 1 of 2 rows\n"
                         "varnesk-cli: check zvor-range (warning) fired on 1 of 2 rows\n");
}

} // namespace
} // namespace varnesk::test
