// Choosing parts against the rule it replaced, which computed the duty cycle, the peak current
// and the flux again in doubles and walked the secondary turns up to a million: the same parts
// for ordinary designs, and an answer for every input without the long walk.

#include "number/numbertext.h"
#include "number/significant.h"
#include "pagetexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnesk::testing {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// What a rule chose: the parts' texts, or the field it stopped at.
struct Choice {
    std::map<std::string, std::string> parts;
    std::string stoppedAt;
    bool operator==(const Choice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Choice& c) {
    if (!c.stoppedAt.empty())
        return out << "stopped at " << c.stoppedAt;
    for (const auto& [name, text] : c.parts)
        out << name << "=" << text << " ";
    return out;
}

// The previous rule, as it stood: every quantity read as a double, the verification's formulas
// written out again in doubles, the turns walked one secondary count at a time.
class PreviousRule {
  public:
    explicit PreviousRule(const PageTexts& t) : t_(t) {}

    Choice choose() {
        try {
            t_.page().key == "psr" ? psr() : ssr();
        } catch (const Stop& s) {
            return Choice{{}, s.field};
        }
        return choice_;
    }

  private:
    struct Stop {
        std::string field;
    };
    double read(const char* name) const {
        const ReadResult r = parseNumber(t_[name], DecimalSymbol());
        if (r.status != ReadStatus::ok)
            throw Stop{name};
        return r.value;
    }
    void choose(const char* name, double value) { choice_.parts[name] = writeNumber(value, DecimalSymbol()); }

    // The fewest secondary turns from which round(n × zNs) reaches Np, walked up while the parts
    // do not fit.
    template <class Fits> std::pair<double, double> walk(double n, double Np, Fits fits) {
        for (double first = 1; first < 1e6;) {
            const auto turns = parts::wholeTurns(n, Np, first);
            if (!turns)
                break;
            if (fits(turns->first, turns->second))
                return *turns;
            first = turns->second + 1;
        }
        throw Stop{"zNs"};
    }
    void chooseNearest(const char* part, double designed) {
        if (!(designed > 0))
            throw Stop{part};
        choose(part, parts::e96Nearest(designed));
    }
    void chooseCommon(std::pair<double, double> turns, double Vcc, double Vo, double Vf, double zLp,
                      double zRs) {
        choose("zNp", turns.first);
        choose("zNs", turns.second);
        choose("zNf", std::max(1.0, std::round(Vcc * turns.second / (Vo + Vf))));
        choose("zLp", zLp);
        choose("zRs", zRs);
    }

    void psr() {
        const double n = read("n"), Np = read("Np"), Lp = read("Lp"), Rdown = read("Rdown"), Vo = read("Vo"),
                     Vf = read("Vf"), Vcc = read("Vcc"), Io = read("Io"), Vthoc = read("Vthoc"),
                     Kt = read("Kt"), C = read("C"), Ae = read("Ae"), Bm = read("Bm");
        const double zLp = significant(Lp, 3);
        if (!(zLp > 0))
            throw Stop{"zLp"};
        double zRs = 0;
        const auto turns = walk(n, Np, [&](double zNp, double zNs) {
            const double zn = zNp / zNs;
            zRs = parts::e96AtOrAbove(Vthoc * zn * C / (2 * Kt * Io));
            if (!(zRs > 0))
                throw Stop{"zRs"};
            return 10000000 * (Vthoc / zRs) * zLp / (zNp * Ae) <= Bm;
        });
        chooseCommon(turns, Vcc, Vo, Vf, zLp, zRs);
        chooseNearest("zRdown", Rdown);
    }

    void ssr() {
        const double n = read("n"), Np = read("Np"), Lp = read("Lp"), Rdown = read("Rdown"),
                     Rup = read("Rup"), Vo = read("Vo"), Vf = read("Vf"), Vcc = read("Vcc"), Io = read("Io"),
                     Iocp = read("Iocp"), Vacmin = read("Vacmin"), f = read("f"), ef = read("ef"),
                     Vth_oc = read("Vth_oc"), Ae = read("Ae"), Bmax = read("Bmax");
        const double zLp = significant(Lp, 3);
        if (!(zLp > 0))
            throw Stop{"zLp"};
        double zRs = 0;
        const auto turns = walk(n, Np, [&](double zNp, double zNs) {
            const double zn = zNp / zNs;
            const double zDmax = (Vo + Vf) * zn / ((Vo + Vf) * zn + 1.2 * Vacmin);
            const double halfRipple = 1.2 * Vacmin * zDmax / zLp / f * 0.5;
            const double zIpeak = (Vo + Vf) * 100 * Io / ef / (1.2 * Vacmin) / zDmax + halfRipple;
            const double limitPeak = Iocp * (Vo + Vf) * 100 / (ef * zDmax * 1.2 * Vacmin) + halfRipple;
            zRs = parts::e96AtOrAbove(Vth_oc / limitPeak);
            if (!(zRs > 0))
                throw Stop{"zRs"};
            return 10000000 * zIpeak * zLp / (zNp * Ae) <= Bmax;
        });
        chooseCommon(turns, Vcc, Vo, Vf, zLp, zRs);
        chooseNearest("zRdown", Rdown);
        chooseNearest("zRup", Rup);
    }

    const PageTexts& t_;
    Choice choice_;
};

Choice chosenNow(PageTexts& t) {
    const std::vector<std::string> before = t.all();
    const ChainOutcome outcome = chooseParts(t.page(), t, DecimalSymbol());
    if (outcome.stop) {
        EXPECT_EQ(t.all(), before) << "a stopped choice writes nothing";
        return Choice{{}, std::string(outcome.stop->field)};
    }
    Choice c;
    for (FieldId id : outcome.written)
        c.parts[std::string(t.page().field(id).name)] = t.text(id);
    return c;
}

PageTexts designed(const PageSpec& page, const Texts& inputs, const Texts& edits = {}) {
    PageTexts t(page);
    for (const auto& [name, text] : inputs)
        t.set(name, text);
    t.press("design");
    for (const auto& [name, text] : edits)
        t.set(name, text);
    return t;
}

// Requirements around each page's defaults, each scaled by up to four times either way; the
// SSR's protection points keep above their operating points. Some designs get their primary
// turns or core area changed after the design, so that the search walks further. Where the
// previous rule walked more counts than the search tries (thousands of turns), a stop.
TEST(ChoosingParts, GivesThePreviousRulesPartsOnOrdinaryDesigns) {
    std::mt19937 random(20260520);
    std::uniform_real_distribution<double> logFactor(std::log(0.25), std::log(4.0));
    const auto scaled = [&](std::string_view text) {
        return writeNumber(readNumber(text, DecimalSymbol()) * std::exp(logFactor(random)), DecimalSymbol());
    };
    int compared = 0, walked = 0, beyond = 0;
    for (const PageSpec* page : allPages()) {
        for (int round = 0; round < 1500; ++round) {
            Texts inputs;
            for (const FieldSpec& f : page->fields)
                if (f.kind == FieldKind::input && f.area == Area::panel1)
                    inputs.emplace_back(f.name, scaled(f.defaultText));
            PageTexts t(*page);
            for (const auto& [name, text] : inputs)
                t.set(name, text);
            const auto value = [&](const char* name) { return readNumber(t[name], DecimalSymbol()); };
            if (page->key == "psr") {
                t.set("Vor", writeNumber(std::clamp(value("Vor"), 50.0, 120.0), DecimalSymbol()));
                t.set("efficiency", writeNumber(std::min(value("efficiency"), 95.0), DecimalSymbol()));
            } else {
                t.set("Iocp", writeNumber(value("Io") * (1.1 + round % 4 * 0.1), DecimalSymbol()));
                t.set("Vovp", writeNumber(value("Vo") * 1.25, DecimalSymbol()));
                t.set("Vacuvp", writeNumber(value("Vacmin") * 0.9, DecimalSymbol()));
                t.set("ef", writeNumber(std::min(value("ef"), 95.0), DecimalSymbol()));
                t.set("Krf", writeNumber(std::min(value("Krf"), 1.0), DecimalSymbol()));
            }
            if (!t.press("design").completed())
                continue;
            if (round % 5 == 0) {
                t.set("Np", writeNumber(std::floor(value("Np") / 3), DecimalSymbol()));
                t.set("Ae", writeNumber(value("Ae") * 0.7, DecimalSymbol()));
            }
            const Choice before = PreviousRule(t).choose();
            const Choice now = chosenNow(t);
            ++compared;
            // The search tries a bounded number of counts from the first that reaches Np.
            const auto first = parts::wholeTurns(value("n"), value("Np"));
            const double beforeNs =
                before.stoppedAt.empty() ? readNumber(before.parts.at("zNs"), DecimalSymbol()) : 0;
            if (first && beforeNs >= first->second + parts::turnCandidates) {
                EXPECT_EQ(now.stoppedAt, "zNs") << page->key << " round " << round;
                ++beyond;
                continue;
            }
            EXPECT_EQ(now, before) << page->key << " round " << round;
            if (first && beforeNs > first->second)
                ++walked;
        }
    }
    EXPECT_GT(compared, 2500);
    EXPECT_GT(walked, 50); // the comparison covers searches past the first count
    EXPECT_LT(beyond, compared / 50);
}

// Inputs on which the previous rule walked up to a million secondary counts, each with an E96
// look-up, some taking minutes. Where it found parts, the same parts; where it stopped, a stop
// at the same field.
TEST(ChoosingParts, AnswersAtOnceWhereThePreviousRuleWalkedLong) {
    struct Case {
        const char* page;
        Texts inputs;
        Texts edits;           // after the design
        const char* stoppedAt; // "" for parts
        bool comparable;       // the previous rule is quick enough to run here
    };
    const Case cases[] = {
        {"psr", {{"Ae", "0"}, {"Vthoc", "1e-320"}}, {}, "zNs", false},
        {"psr", {{"Vthoc", "1e-320"}}, {}, "", true},
        {"psr", {{"Vthoc", "1e-310"}}, {{"Ae", "1e-300"}}, "zNs", false},
        {"psr", {}, {{"Ae", "0"}}, "zNs", false},
        {"psr", {}, {{"Bm", "-3300"}}, "zNs", false},
        {"psr", {}, {{"Bm", "1e-300"}}, "zNs", false},
        {"psr", {{"Bm", "1e300"}}, {}, "", true},
        {"psr", {}, {{"Np", "1"}}, "", true},
        {"psr", {}, {{"Np", "999999"}}, "", true},
        {"psr", {}, {{"Np", "1e300"}}, "zNs", true},
        {"psr", {}, {{"n", "-3"}}, "zNs", true},
        {"psr", {{"Io", "-2"}}, {}, "zLp", true},
        {"psr", {}, {{"n", "1e-7"}}, "zNs", true},
        {"psr", {}, {{"n", "4.9e-324"}}, "zNs", true},
        // A ratio below 0.5 still gives the primary a turn: the flux limit is what no count meets.
        {"psr", {}, {{"n", "0.3"}, {"Np", "0"}}, "zNs", false},
        {"ssr", {{"Ae", "0"}}, {}, "zNs", false},
        {"ssr", {{"Vth_oc", "1e-320"}}, {}, "", true},
        {"ssr", {}, {{"Ae", "1e-300"}}, "zNs", false},
        {"ssr", {}, {{"Bmax", "-1"}}, "zNs", false},
        {"ssr", {}, {{"Np", "1"}}, "", true},
        {"ssr", {{"Io", "-2"}}, {}, "zLp", true},
        {"ssr", {{"Vacmin", "-90"}}, {}, "zRs", true},
        {"ssr", {{"Vacmin", "-90"}}, {{"Iocp", "-6"}}, "", true},
    };
    for (const Case& c : cases) {
        const PageSpec& page = *findPage(c.page);
        SCOPED_TRACE(std::string(c.page) + " " + ::testing::PrintToString(c.inputs) + " then " +
                     ::testing::PrintToString(c.edits));
        PageTexts t = designed(page, c.inputs, c.edits);
        const Choice now = chosenNow(t);
        EXPECT_EQ(now.stoppedAt, c.stoppedAt) << now;
        if (c.comparable) {
            EXPECT_EQ(now, PreviousRule(t).choose());
        }
    }
}

TEST(WholeTurns, TheFewestSecondaryTurnsWhosePrimaryReachesTheNeedAndOneTurn) {
    struct Case {
        double ratio, primaryNeeded, firstSecondary;
        std::optional<std::pair<double, double>> turns; // {primary, secondary}
    };
    using Turns = std::pair<double, double>;
    const Case cases[] = {
        {10, 100, 1, Turns{100, 10}},
        {7.3, 50, 1, Turns{51, 7}},    // 43.8 rounds to 44, short of 50
        {2.5, 6, 1, Turns{8, 3}},      // 7.5 rounds up
        {10, 100, 12, Turns{120, 12}}, // not below the first count asked for
        {1e-3, 5, 1, Turns{5, 4500}},  // 4.5 rounds up to 5; 4.499 does not
        {2, 1e6, 1, Turns{1e6, 5e5}},  // the largest need
        // A primary has at least one turn, however small the ratio or the need.
        {0.49, 0, 1, Turns{1, 2}},
        {0.3, -5, 1, Turns{1, 2}},
        {0.2, 0.5, 1, Turns{1, 3}},
        {0.5, 0, 1, Turns{1, 1}},
        // No whole count below a million.
        {1, 1e6, 1, std::nullopt},
        {1e-7, 1, 1, std::nullopt},
        {2, 1e6 + 1, 1, std::nullopt},
        {0, 10, 1, std::nullopt},
        {-3, 10, 1, std::nullopt},
        {NAN, 10, 1, std::nullopt},
        {10, NAN, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parts::wholeTurns(c.ratio, c.primaryNeeded, c.firstSecondary), c.turns)
            << c.ratio << " " << c.primaryNeeded << " from " << c.firstSecondary;
}

TEST(ChoosingParts, SaysWhichTurnsItTriedAndWhyTheyFailed) {
    PageTexts bounded = designed(psrPage(), {}, {{"Bm", "-1"}});
    ChainOutcome outcome = chooseParts(psrPage(), bounded, DecimalSymbol());
    ASSERT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.stop->message,
              "no whole turns from zNs = 28 to 1027 keep zBm within the flux limit Bm");

    PageTexts noArea = designed(ssrPage(), {}, {{"Ae", "0"}});
    outcome = chooseParts(ssrPage(), noArea, DecimalSymbol());
    ASSERT_TRUE(outcome.stop);
    EXPECT_EQ(outcome.stop->message, "zBmax cannot be computed for these parts: division by zero");
}

} // namespace
} // namespace varnesk::testing
