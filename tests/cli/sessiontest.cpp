// The command line works through the design session: the same sequences of items give the
// session's texts, stops and checks (the checks show which results counted as computed).

#include "../chains/sessioncases.h"
#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace varnesk::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs each shared item sequence twice, once directly on a DesignSession and once as program
// arguments with --json, and compares the two. The session is the reference, so no expected values
// are kept here. Stops are compared in order, standard error is then rebuilt from their sentences,
// and the ids of the checks come last.
TEST(CliSession, ItemsGiveTheSessionsTextsStopsAndChecks) {
    for (const testing::SessionCase& c : testing::sessionCases()) {
        const PageSpec& page = testing::pageOf(c.page);
        DesignSession session(page, DecimalSymbol());
        testing::runItems(session, c.items);

        std::vector<std::string> args{std::string(c.page)};
        args.insert(args.end(), c.items.begin(), c.items.end());
        args.emplace_back("--json");
        const CliRun run = runCli(args);
        SCOPED_TRACE(::testing::PrintToString(args));
        // Stops alone raise the status to 3. Checks that fire leave it at 0, since --strict is not
        // given.
        EXPECT_EQ(run.status, session.stops().empty() ? 0 : 3);
        const Json out = Json::parse(run.out);

        for (std::size_t i = 0; i < page.fields.size(); ++i)
            EXPECT_EQ(out["fields"][std::string(page.fields[i].name)],
                      session.texts().text(static_cast<FieldId>(i)))
                << page.fields[i].name;

        // The sizes must agree before the loop, which indexes the JSON array by the session's
        // positions.
        ASSERT_EQ(out["stops"].size(), session.stops().size());
        std::string sentences;
        for (std::size_t i = 0; i < session.stops().size(); ++i) {
            const Stop& s = session.stops()[i];
            const Json& j = out["stops"][i];
            EXPECT_EQ(j["action"], s.action);
            EXPECT_EQ(j["field"], s.field);
            EXPECT_EQ(j["reason"], s.message);
            // A stop without an operand may lack the key, and value() then gives the empty text.
            EXPECT_EQ(j.value("operand", ""), s.operand);
            sentences += "varnesk-cli: " + s.sentence() + "\n";
        }
        EXPECT_EQ(run.err, sentences);

        std::vector<std::string> fired;
        for (const FiredCheck& f : session.checks(CheckOptions()))
            fired.emplace_back(f.id);
        std::vector<std::string> shown;
        for (const Json& j : out["checks"])
            shown.push_back(j["id"]);
        EXPECT_EQ(shown, fired);
    }
}

} // namespace
} // namespace varnesk::test
