// A design session: the texts, computed results and stops that sequences of actions leave, the
// checks judging only what was computed, and the steps explained.

#include "sessioncases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace varnesk::testing {
namespace {

// Keeps the order of the session's stops, so comparing with a case's list checks the sequence as
// well as the wording.
std::vector<std::string> sentences(const DesignSession& session) {
    std::vector<std::string> out;
    for (const Stop& s : session.stops())
        out.push_back(s.sentence());
    return out;
}

TEST(Session, ActionSequencesLeaveTheirStopsAndComputedResults) {
    for (const SessionCase& c : sessionCases()) {
        const PageSpec& page = pageOf(c.page);
        // A new session per case, so no text, stop or computed mark carries over from the case
        // before.
        DesignSession session(page, DecimalSymbol());
        runItems(session, c.items);
        SCOPED_TRACE(std::string(c.page) + " " + ::testing::PrintToString(c.items));
        EXPECT_EQ(sentences(session), c.stops);
        for (std::string_view f : c.computed)
            EXPECT_TRUE(session.computed(page.id(f))) << f;
        for (std::string_view f : c.notComputed)
            EXPECT_FALSE(session.computed(page.id(f))) << f;
    }
}

TEST(Session, AStopNamesItsFieldsAndKeepsTheUnreadableText) {
    const PageSpec& page = psrPage();
    DesignSession session(page, DecimalSymbol());
    session.setText(page.id("Vo"), "5V");
    // The first step of design, n, reads Vo, so the unreadable text stops the chain there.
    const Stop* stop = session.press("design");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->action, "design");
    EXPECT_EQ(stop->field, "n");
    EXPECT_EQ(stop->reason, StopReason::unreadable);
    EXPECT_EQ(stop->operand, "Vo");
    EXPECT_EQ(stop->text, "5V");
    EXPECT_EQ(stop->message, "'5V' is not a valid floating point value");
    EXPECT_EQ(stop->messageNamingOperand(), "the text '5V' of Vo is not a valid floating point value");
    // A text that looks like the message itself is named like any other.
    session.setText(page.id("Vo"), "' is not a valid floating point value");
    ASSERT_NE(session.press("design"), nullptr);
    // The typed text begins with a quote, so the quoted text seems to close at once. The words "of
    // Vo" must still follow the whole typed text, which rules out finding its end by searching the
    // message for a quote.
    EXPECT_EQ(session.stops().back().messageNamingOperand(),
              "the text '' is not a valid floating point value' of Vo is not a valid floating point value");
}

TEST(Session, ChecksSkipResultsNoActionComputed) {
    // At the defaults the results read "0"; the checks judge one only once it counts as computed.
    const PageSpec& page = ssrPage();
    DesignSession session(page, DecimalSymbol());
    // Asks the session both ways, for the firing specifications and for the finished checks, and
    // requires the same number from each before looking for the id.
    const auto fires = [&](std::string_view id) {
        std::vector<const CheckSpec*> firing;
        std::vector<double> scratch;
        session.findFiring(CheckOptions(), firing, scratch);
        const std::vector<FiredCheck> fired = session.checks(CheckOptions());
        EXPECT_EQ(firing.size(), fired.size());
        return std::ranges::any_of(fired, [&](const FiredCheck& f) { return f.id == id; });
    };
    EXPECT_FALSE(fires("ns-turns"));
    // Sets the mark alone: the text of Ns is still "0", so it is the mark that makes the check
    // fire. The clear below takes the mark away and the check falls silent again.
    session.setComputed(page.id("Ns"), true);
    EXPECT_TRUE(fires("ns-turns"));
    session.press("clear");
    EXPECT_FALSE(fires("ns-turns"));
}

TEST(Session, ExplainsTheStepsRunOnlyWhenAskedAndRestartForgets) {
    const PageSpec& page = psrPage();
    DesignSession session(page, DecimalSymbol());
    session.press("design");
    EXPECT_TRUE(session.explanations().empty());
    session.setExplaining(true);
    session.press("design");
    // One explanation per step of the chain: the steps of the first press, made before explaining
    // was switched on, are not added afterwards.
    EXPECT_EQ(session.explanations().size(), page.chain("design")->size());
    session.setText(page.id("Vo"), "x");
    session.press("design");
    // With Vo unreadable the chain ends at n, so the last explanation is that of the stopped step
    // and carries the stop.
    ASSERT_TRUE(session.explanations().back().stop);
    EXPECT_EQ(session.explanations().back().field, page.id("n"));

    session.restart();
    EXPECT_TRUE(session.written().empty());
    EXPECT_TRUE(session.explanations().empty());
    EXPECT_TRUE(session.stops().empty());
    EXPECT_FALSE(session.computed(page.id("n")));
    EXPECT_EQ(session.texts().text(page.id("Vo")), "x"); // the texts stay
}

TEST(Session, ABuildThatStopsLeavesItsStopAmongTheSessions) {
    DesignSession session(ssrPage(), DecimalSymbol());
    // These must pass without a stop, so that the one sentence expected below can come from the
    // build alone.
    for (const char* word : {"design", "choose", "verify"})
        ASSERT_EQ(session.press(word), nullptr) << word;
    const CoreShape core{"Test", {}, 50, 50, 2500, 50, 2000, "N87", 10, 20, 40, "test"};
    const Stop* stop = session.build(core, {}, {}); // no wire to wind with
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(sentences(session),
              std::vector<std::string>{"build stopped at dP: no wire of class grade2 in the wire catalogue "
                                       "carries the primary's current"});
    // The pointer returned is the list's own entry, not a copy, so it is good no longer than that
    // entry.
    EXPECT_EQ(stop, &session.stops().back());
}

TEST(Session, AWordThePageLacksIsRefused) {
    DesignSession session(psrPage(), DecimalSymbol());
    // An unknown word throws instead of leaving a stop. The second word shows that capitals count.
    EXPECT_THROW(session.press("build"), std::invalid_argument);
    EXPECT_THROW(session.press("Design"), std::invalid_argument);
}

TEST(Session, WorksOnTextsKeptElsewhere) {
    const PageSpec& page = psrPage();
    FieldArray texts(page);
    resetToDefaults(page, texts, DecimalSymbol());
    // The session writes into the caller's array, which must therefore outlive it; the defaults
    // were put there beforehand.
    DesignSession session(page, DecimalSymbol(), texts);
    DesignSession own(page, DecimalSymbol());
    session.press("design");
    own.press("design");
    EXPECT_EQ(texts[page.id("Lp")], own.texts().text(page.id("Lp")));
    // Without this, two fields left at their default "0" would pass as equal results.
    EXPECT_NE(texts[page.id("Lp")], "0");
}

} // namespace
} // namespace varnesk::testing
