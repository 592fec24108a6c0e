// The one search over cores as its callers run it: which core each run is on, which core words
// what no core changes, and that the caller's last run is the kept core's. A run costs a whole
// design, so the runs are counted exactly.

#include "design/coresearch.h"

#include <gtest/gtest.h>

#include <map>

namespace varnesk::testing {
namespace {

// A fake design on cores A < B < C: `fails` gives each core's failing conditions. An attempt
// says only the condition, as a batch's cheap attempt does; `word` says it "on" the core last run.
struct FakeDesign {
    std::map<std::string, std::vector<std::string>> fails;
    std::vector<std::string> calls; // "A" for an attempt on A, "run A", "word A"
    std::string on;                 // the core the last run was on

    std::vector<FailureReason> reasons(bool worded) const {
        std::vector<FailureReason> out;
        if (const auto it = fails.find(on); it != fails.end())
            for (const std::string& c : it->second)
                out.push_back({c, worded ? c + " on " + on : c});
        return out;
    }
    CoreRuns runs(bool withWord) {
        CoreRuns r;
        r.attempt = [this](const CoreShape& core) {
            on = core.name;
            calls.push_back(on);
            return reasons(false);
        };
        if (withWord)
            r.word = [this] {
                calls.push_back("word " + on);
                return reasons(true);
            };
        r.run = [this](const CoreShape& core) {
            on = core.name;
            calls.push_back("run " + on);
        };
        return r;
    }
};

std::vector<CoreShape> threeCores() {
    std::vector<CoreShape> cores(3);
    for (std::size_t i = 0; i < cores.size(); ++i) {
        cores[i].name = std::string(1, static_cast<char>('C' - i)); // C, B, A: A is the smallest
        cores[i].Ve = 100.0 * static_cast<double>(3 - i);
    }
    return cores;
}

TEST(CoreSearchRuns, EachCoreRunsOnlyWhereTheLastRunIsAnothers) {
    using Calls = std::vector<std::string>;
    const struct {
        const char* what;
        std::map<std::string, std::vector<std::string>> fails;
        std::string kept;
        Calls wordedLater;     // calls when the attempts only name conditions (the batch)
        Calls wordedAlready;   // calls when the attempts word their reasons (the single design, the window)
        Calls unchangedWorded; // what no core changes, worded by `word`
    } cases[] = {
        {"one passes outright", {{"A", {"vor", "fit"}}}, "B", {"A", "B"}, {"A", "B"}, {}},
        {"vor on every core, chosen before the last",
         {{"A", {"vor", "fit"}}, {"B", {"vor"}}, {"C", {"vor", "gap"}}},
         "B",
         {"A", "B", "C", "run B", "word B"},
         {"A", "B", "C", "run B"},
         {"vor on B"}},
        {"vor on every core, the last chosen",
         {{"A", {"vor", "fit"}}, {"B", {"vor", "gap"}}, {"C", {"vor"}}},
         "C",
         {"A", "B", "C", "word C"},
         {"A", "B", "C"},
         {"vor on C"}},
        {"vor on every core, none chosen: the smallest words it, the largest is kept",
         {{"A", {"vor", "fit"}}, {"B", {"vor", "gap"}}, {"C", {"hot", "vor"}}},
         "C",
         {"A", "B", "C", "run A", "word A", "run C"},
         {"A", "B", "C"},
         {"vor on A"}},
        {"nothing on every core, none chosen",
         {{"A", {"vor", "fit"}}, {"B", {"fit"}}, {"C", {"gap"}}},
         "C",
         {"A", "B", "C"},
         {"A", "B", "C"},
         {}},
    };
    const std::vector<CoreShape> cores = threeCores();
    for (const auto& c : cases)
        for (const bool withWord : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withWord ? ", worded later" : ", worded already"));
            FakeDesign design{c.fails, {}, {}};
            const CoreSearchRun found = runCoreSearch(cores, design.runs(withWord));
            ASSERT_NE(found.kept, nullptr);
            EXPECT_EQ(found.kept->name, c.kept);
            EXPECT_EQ(design.on, c.kept); // the caller's last run
            EXPECT_EQ(design.calls, withWord ? c.wordedLater : c.wordedAlready);
            // Worded already, the attempts' own texts say it.
            Calls unchanged = c.unchangedWorded;
            if (!withWord)
                for (std::string& u : unchanged)
                    u = u.substr(0, u.find(" on "));
            EXPECT_EQ(found.search.unchanged, unchanged);
        }
}

// No core at all: nothing runs, nothing is kept. A caller that keeps no run (the window) is not
// asked to run again.
TEST(CoreSearchRuns, NoCoreRunsNothingAndACallerWithoutRunsIsOnlyAttempted) {
    FakeDesign none;
    const CoreSearchRun empty = runCoreSearch({}, none.runs(true));
    EXPECT_EQ(empty.kept, nullptr);
    EXPECT_TRUE(empty.search.tried.empty());
    EXPECT_TRUE(none.calls.empty());

    FakeDesign design{{{"A", {"vor", "fit"}}, {"B", {"vor"}}, {"C", {"vor", "gap"}}}, {}, {}};
    CoreRuns attemptsOnly = design.runs(false);
    attemptsOnly.run = {};
    const std::vector<CoreShape> cores = threeCores(); // the search's results point into them
    const CoreSearchRun found = runCoreSearch(cores, attemptsOnly);
    EXPECT_EQ(found.kept->name, "B");
    EXPECT_EQ(design.calls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(found.search.unchanged, std::vector<std::string>{"vor"});
}

} // namespace
} // namespace varnesk::testing
