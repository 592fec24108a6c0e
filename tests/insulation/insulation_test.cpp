// The insulation coordination against values worked out by hand from the standard's tables.

#include "insulation/coordination.h"
#include "insulation/iec62368.h"
#include "insulation/insulationsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnesk {
namespace {

using Construction = InsulationBuild::Construction;

// The margin is that of one side, so the distance around the tape is twice it: tape(3, 3) provides
// 6 mm, enough for the adapter's 5 mm of creepage, and tape(2, 3) only 4 mm.
InsulationBuild tape(double margin, int layers) {
    return {Construction::marginTape, margin, layers, 0.025};
}

// The table below fills this struct by position, so a field added or moved in the middle shifts
// each later value in every row. The fields down to the build are the input of
// coordinateInsulation; the rest is what it must return.
struct CoordinationCase {
    const char* name;
    // Empty braces in a row take the default settings, so those rows also pin the defaults.
    InsulationSettings settings;
    // The working peak is the larger of this and the peak of the rated mains: with 300 V here and
    // 240 V mains, the expected peak is 1.414 * 240, about 339.4 V.
    double drainPeak;
    InsulationBuild build;
    double peak;
    double transient;
    double clearance; // mm required
    double creepage;  // mm required
    std::optional<double> test;
    bool passes;
    // The checks that fire, "id:level", and a piece of the first one's advice.
    std::vector<std::string> fired;
    // Empty matches any advice, because a search for an empty string succeeds at position 0. A row
    // without advice therefore checks only which checks fire.
    const char* advice = "";
};

// Each call starts from fresh defaults and returns its own copy, so a change made for one case
// can't reach another. The change must take its argument by reference, or it would alter a copy
// and the case would run with the defaults.
InsulationSettings with(auto change) {
    InsulationSettings s;
    change(s);
    return s;
}

// The 100–240 V adapter (rated 240 V, a drain peak of 500 V, OVC II, reinforced, group IIIb,
// 2000 m) and its variations.
// clang-format off
const CoordinationCase coordinationCases[] = {
    // name, settings, drain peak V, build, working peak V, transient V, clearance mm, creepage mm, test V,
    // passes, fired, advice
    {"adapter", {}, 500, tape(3, 3), 500, 2500, 3.0, 5.0, 4000, true, {}},
    {"narrow margins", {}, 500, tape(2, 3), 500, 2500, 3.0, 5.0, 4000, false, {"creepage-short:error"}, "2.5 mm"},
    {"narrower margins", {}, 500, tape(1.4, 3), 500, 2500, 3.0, 5.0, 4000, false,
     {"creepage-short:error", "clearance-short:error"}, "2.5 mm"},
    {"one tape layer", {}, 500, tape(3, 1), 500, 2500, 3.0, 5.0, 4000, false, {"solid-insulation:error"}},
    {"no tape layer", {}, 500, tape(3, 0), 500, 2500, 3.0, 5.0, 4000, false, {"solid-insulation:error"}},
    {"two tape layers", {}, 500, tape(3, 2), 500, 2500, 3.0, 5.0, 4000, true, {"solid-insulation:warning"}},
    {"one thick layer", {}, 500, {Construction::marginTape, 3, 1, 0.4}, 500, 2500, 3.0, 5.0, 4000, true, {}},
    {"triple-insulated, no margins", {}, 500, {Construction::tripleInsulated, 0, 0, 0.025}, 500, 2500, 3.0, 5.0,
     4000, true, {}},
    {"drain below the mains peak", {}, 300, tape(3, 3), std::sqrt(2.0) * 240, 2500, 3.0, 5.0, 4000, true, {}},
    // The temporary overvoltage keeps the test at 4000 V where the transient's gives 2400 V.
    {"OVC I", with([](auto& s) { s.overvoltageCategory = OvervoltageCategory::I; }),
     500, tape(3, 3), 500, 1500, 1.0, 5.0, 4000, true, {}},
    {"OVC III", with([](auto& s) { s.overvoltageCategory = OvervoltageCategory::III; }),
     500, tape(3, 3), 500, 4000, 5.5, 5.0, 6400, true, {}},
    {"OVC III, 2.5 mm margins", with([](auto& s) { s.overvoltageCategory = OvervoltageCategory::III; }),
     500, tape(2.5, 3), 500, 4000, 5.5, 5.0, 6400, false, {"clearance-short:error"}, "2.75 mm"},
    {"OVC IV at 300 V", with([](auto& s) { s.overvoltageCategory = OvervoltageCategory::IV, s.ratedMains = 300; }),
     500, tape(3.5, 3), 500, 6000, 8.0, 6.4, 9600, false, {"clearance-short:error"}, "4 mm"},
    {"4000 m", with([](auto& s) { s.altitude = 4000; }),
     500, tape(3, 3), 500, 2500, 3.0 * 1.29, 5.0, 4000, true, {}},
    {"2001 m takes 3000 m", with([](auto& s) { s.altitude = 2001; }),
     500, tape(3, 3), 500, 2500, 3.0 * 1.14, 5.0, 4000, true, {}},
    {"5000 m", with([](auto& s) { s.altitude = 5000; }),
     500, tape(3, 3), 500, 2500, 3.0 * 1.48, 5.0, 4000, true, {}},
    {"basic", with([](auto& s) { s.grade = InsulationGrade::basic; }),
     500, tape(1.5, 1), 500, 2500, 1.5, 2.5, 3250, true, {}},
    {"basic, 1 mm margins", with([](auto& s) { s.grade = InsulationGrade::basic; }),
     500, tape(1, 1), 500, 2500, 1.5, 2.5, 3250, false, {"creepage-short:error"}, "1.25 mm"},
    {"functional", with([](auto& s) { s.grade = InsulationGrade::functional; }),
     500, tape(0, 0), 500, 2500, 0, 0, std::nullopt, true, {}},
    {"group I", with([](auto& s) { s.materialGroup = MaterialGroup::I; }),
     500, tape(1.5, 3), 500, 2500, 3.0, 2.5, 4000, true, {}},
    {"group II", with([](auto& s) { s.materialGroup = MaterialGroup::II; }),
     500, tape(1.8, 3), 500, 2500, 3.0, 3.6, 4000, true, {}},
    {"group IIIa", with([](auto& s) { s.materialGroup = MaterialGroup::IIIa; }),
     500, tape(3, 3), 500, 2500, 3.0, 5.0, 4000, true, {}},
    // 230 V mains lies in the row up to 300 V: a 2500 V transient, not 1500 V.
    {"230 V", with([](auto& s) { s.ratedMains = 230; }), 500, tape(3, 3), 500, 2500, 3.0, 5.0, 4000, true, {}},
    {"120 V", with([](auto& s) { s.ratedMains = 120; }), 300, tape(3, 3), 300, 1500, 1.0, 3.0, 4000, true, {}},
    {"150 V", with([](auto& s) { s.ratedMains = 150; }), 300, tape(3, 3), 300, 1500, 1.0, 3.2, 4000, true, {}},
    {"250 V", with([](auto& s) { s.ratedMains = 250; }), 500, tape(3, 3), 500, 2500, 3.0, 5.0, 4000, true, {}},
    {"251 V", with([](auto& s) { s.ratedMains = 251; }), 500, tape(3, 3), 500, 2500, 3.0, 6.4, 5000, false,
     {"creepage-short:error"}, "3.2 mm"},
    {"400 V", with([](auto& s) { s.ratedMains = 400; }), 800, tape(4, 3), 800, 4000, 5.5, 8.0, 6400, true, {}},
};
// clang-format on

// A failing case names itself rather than printing its bytes.
void PrintTo(const CoordinationCase& k, std::ostream* os) {
    *os << k.name;
}

class Coordination : public testing::TestWithParam<CoordinationCase> {};

TEST_P(Coordination, MatchesTheHandValues) {
    const CoordinationCase& k = GetParam();
    const InsulationCoordination c = coordinateInsulation(k.settings, k.drainPeak, k.build);
    // The comparison allows a few units in the last place, which products such as 3.0 * 1.29 for
    // 4000 m may need.
    EXPECT_DOUBLE_EQ(c.workingPeak.value, k.peak);
    // The RMS voltage follows the rated mains alone; a drain peak of 500 V raises only the working
    // peak.
    EXPECT_DOUBLE_EQ(c.workingRms.value, k.settings.ratedMains);
    EXPECT_DOUBLE_EQ(c.mainsTransient.value, k.transient);
    EXPECT_DOUBLE_EQ(c.clearanceRequired.value, k.clearance);
    EXPECT_DOUBLE_EQ(c.creepageRequired.value, k.creepage);
    // This has to stop the test on a mismatch: the next block dereferences both optionals after
    // looking at only one of them. Functional insulation is the case with no test voltage.
    ASSERT_EQ(c.testVoltage.has_value(), k.test.has_value());
    if (k.test) {
        EXPECT_DOUBLE_EQ(c.testVoltage->value, *k.test);
    }
    // The verdict is checked apart from the fired checks because a warning fires without failing
    // the design: two tape layers pass with solid-insulation:warning.
    EXPECT_EQ(c.passes, k.passes);
    // Each fired check becomes "id:level", and the vectors are compared whole, so the order counts
    // as well: a creepage error has to come before a clearance error.
    std::vector<std::string> fired;
    for (const FiredCheck& f : c.checks)
        fired.push_back(std::string(f.id) + ":" + std::string(levelName(f.level)));
    EXPECT_EQ(fired, k.fired);
    // A passing design often fires nothing, and front() of an empty vector is undefined. Only the
    // first check's advice is compared, so a row's advice belongs to the first entry of its fired
    // list.
    if (!c.checks.empty()) {
        EXPECT_NE(c.checks.front().advice.find(k.advice), std::string::npos) << c.checks.front().advice;
    }
    // The path runs over both margins. With 2.5 mm margins it is 5 mm, short of the 5.5 mm that
    // OVC III asks, and the advice is half the requirement, 2.75 mm a side. Doubling a double is
    // exact, so plain equality will do here.
    if (k.build.construction == Construction::marginTape) {
        EXPECT_EQ(c.clearanceProvided, 2 * k.build.margin);
        EXPECT_EQ(c.creepageProvided, 2 * k.build.margin);
    } else {
        // With triple-insulated wire no distance is reported as provided, and the wire counts as
        // three solid layers although the case's build gives 0 layers.
        EXPECT_FALSE(c.clearanceProvided);
        EXPECT_FALSE(c.creepageProvided);
        EXPECT_EQ(c.solidLayers, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Coordination, testing::ValuesIn(coordinationCases),
                         [](const testing::TestParamInfo<CoordinationCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name and requires names to be unique. "5000 m" becomes
                             // 5000_m; two cases whose names differ only in punctuation would
                             // collide.
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// What a lab reads beside each figure: the table and row, and what is not computed.
TEST(Coordination, SaysWhereEachValueComesFrom) {
    // Margins of 2 mm give a 4 mm path, which meets the 3 mm clearance but not the 5 mm creepage.
    // Exactly one check fires, and its words can be examined below.
    const InsulationCoordination c = coordinateInsulation({}, 500, tape(2, 3));
    EXPECT_NE(c.mainsTransient.basis.find("Table 12, mains up to 300 V, overvoltage category II"),
              std::string::npos);
    EXPECT_NE(c.clearanceRequired.basis.find("Table 14, pollution degree 2, 2500 V, reinforced: 3 mm"),
              std::string::npos);
    EXPECT_NE(c.clearanceRequired.basis.find("Table 16, up to 2000 m"), std::string::npos);
    // The 240 V RMS falls in the row up to 250 V, whose 2.5 mm is for basic insulation; reinforced
    // insulation doubles it to 5 mm.
    EXPECT_NE(c.creepageRequired.basis.find("250 V, material group IIIb: 2.5 mm, doubled"),
              std::string::npos);
    EXPECT_NE(c.testVoltage->basis.find("Table 26, withstand voltage 2500 V, reinforced: 4000 V"),
              std::string::npos);
    EXPECT_NE(c.testVoltage->basis.find("recurring-peak rule is not computed"), std::string::npos);
    EXPECT_NE(c.workingPeak.basis.find("measured working voltage overrides"), std::string::npos);
    for (const std::string& basis :
         {c.mainsTransient.basis, c.clearanceRequired.basis, c.creepageRequired.basis, c.testVoltage->basis})
        EXPECT_NE(basis.find("IEC 62368-1:2018 (ed. 3)"), std::string::npos) << basis;
    // Stops the test if nothing fired, since the lines below index the first check.
    ASSERT_EQ(c.checks.size(), 1U);
    EXPECT_EQ(c.checks[0].message,
              "the creepage between the primary and the secondary, 4 mm around the tape's "
              "edge over both margins, is below the 5 mm required");
    EXPECT_NE(c.checks[0].check->basis.find("Table 17"), std::string::npos);
    // Looks for the words in any note, so the notes may be reordered or extended without breaking
    // the test.
    const auto noted = [&](const std::string& words) {
        return std::ranges::any_of(c.notes, [&](const std::string& n) { return n.find(words) != n.npos; });
    };
    for (const char* words : {"sleeving", "bobbin's own path", "pin rows", "other procedure", "above 30 kHz",
                              "recurring-peak", "measured working voltage"})
        EXPECT_TRUE(noted(words)) << words;
}

// The table a lab reads: the adapter's figures as the surfaces print them, and the verdict's words.
TEST(Coordination, TableShowsRequiredBesideProvided) {
    // Each row is flattened to one string, so a mismatch prints readably. A row with nothing
    // provided ends in a bare separator, as in "Mains transient | 2500 V peak | ".
    std::vector<std::string> shown;
    for (const InsulationRow& row : insulationTable(coordinateInsulation({}, 500, tape(3, 3))))
        shown.push_back(std::string(row.quantity) + " | " + row.required + " | " + row.provided);
    const std::vector<std::string> adapter{
        "Working voltage | peak 500 V, RMS 240 V | ",
        "Mains transient | 2500 V peak | ",
        "Clearance | 3 mm | 6 mm",
        "Creepage | 5 mm | 6 mm",
        "Solid insulation | one layer at least 0.4 mm thick, two layers each passing the electric strength "
        "test, "
        "or three any two of which pass it | 3 layers of 0.025 mm tape",
        "Test voltage | 4000 V peak or DC | ",
        "Verdict | passes | ",
    };
    EXPECT_EQ(shown, adapter);
    // Index 2 is the clearance row, as in the list above; a row inserted before it would move it.
    const auto triple =
        insulationTable(coordinateInsulation({}, 500, {Construction::tripleInsulated, 0, 0, 0}));
    EXPECT_EQ(triple[2].provided, "by the triple-insulated wire");
    EXPECT_NE(triple[2].basis.find("Annex J"), std::string::npos);
    // Two layers fire only a warning, so the verdict still says "passes" but names the check.
    EXPECT_EQ(insulationVerdict(coordinateInsulation({}, 500, tape(3, 2))),
              "passes with 1 warning (solid-insulation)");
    // Margins of 1.4 mm give 2.8 mm, below both the 3 mm clearance and the 5 mm creepage, and the
    // single thin layer fails as well. The ids appear in the order in which the checks fire.
    EXPECT_EQ(insulationVerdict(coordinateInsulation({}, 500, tape(1.4, 1))),
              "fails: creepage-short, clearance-short, solid-insulation");
}

TEST(Coordination, RefusesWhatItsTablesDoNotHold) {
    // Returns the exception's text, or an empty string if the settings were accepted, so one
    // helper serves both kinds of expectation. An exception of any other type escapes and fails
    // the test.
    const auto refusal = [](InsulationSettings s, double drainPeak = 500) {
        try {
            coordinateInsulation(s, drainPeak, tape(3, 3));
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(
        refusal(with([](auto& s) { s.pollutionDegree = 3; })).find("pollution degree 3 is not held yet"),
        std::string::npos);
    // OVC IV at 400 V gives an 8000 V transient, beyond what the reinforced test voltage is held
    // for; the same category at 300 V gives 6000 V and is accepted in the cases above.
    const std::string ovc4 =
        refusal(with([](auto& s) { s.overvoltageCategory = OvervoltageCategory::IV, s.ratedMains = 400; }));
    EXPECT_NE(ovc4.find("8000 V"), std::string::npos) << ovc4;
    EXPECT_NE(refusal(with([](auto& s) { s.altitude = 6000; })).find("5000 m"), std::string::npos);
    // Just above the last row, closer than a 15-digit text can tell.
    EXPECT_NE(refusal(with([](auto& s) { s.altitude = std::nextafter(5000.0, 6000.0); })).find("5000 m"),
              std::string::npos);
    EXPECT_NE(refusal(with([](auto& s) { s.ratedMains = 700; })).find("600 V"), std::string::npos);
    // NaN compares false with everything, so a simple "greater than the limit" test would let it
    // through; it has to be refused explicitly.
    EXPECT_FALSE(refusal({}, std::nan("")).empty());
    // Functional insulation asks no test, so the 8000 V transient is no fault there.
    EXPECT_EQ(refusal(with([](auto& s) {
                  s.grade = InsulationGrade::functional, s.overvoltageCategory = OvervoltageCategory::IV,
                  s.ratedMains = 400;
              })),
              "");
}

// Each table holds every value up to its row's limit and nothing above its last row, and its
// figures rise with the row (a digit typed wrong breaks the order).
template <class Row, std::size_t N> void expectRows(const std::array<Row, N>& rows, auto figures) {
    // The expected result is the address of the row itself, so rowFor must return a pointer into
    // the array it was given, not to a copy.
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_EQ(iec62368::rowFor(rows, rows[i].upTo), &rows[i]) << rows[i].basis;
        if (i > 0) {
            // The smallest double above the previous limit must already land in this row, which
            // proves that no gap lies between neighbours. The limits are inclusive: 250 V mains
            // takes the 250 V row, 251 V the next.
            EXPECT_EQ(iec62368::rowFor(rows, std::nextafter(rows[i - 1].upTo, 1e9)), &rows[i])
                << rows[i].basis;
            const auto low = figures(rows[i - 1]);
            const auto high = figures(rows[i]);
            // Equal figures are allowed, since neighbouring rows may share a value; only a fall
            // from one row to the next is an error.
            for (std::size_t k = 0; k < low.size(); ++k)
                EXPECT_LE(low[k], high[k]) << rows[i].basis;
        }
        EXPECT_NE(rows[i].basis.find("IEC 62368-1:2018 (ed. 3)"), std::string_view::npos);
    }
    // Above the last row the lookup gives null instead of falling back to the highest row, so a
    // value out of range can be told apart.
    EXPECT_EQ(iec62368::rowFor(rows, std::nextafter(rows.back().upTo, 1e9)), nullptr);
}

TEST(Tables, TakeTheNextHigherRowAndRiseWithIt) {
    using namespace iec62368;
    // The peak member already holds several figures, so it is passed on as it is. The other
    // tables' separate members are packed into an array, even the single altitude factor, because
    // expectRows indexes the columns.
    expectRows(transientRows, [](const TransientRow& r) { return r.peak; });
    expectRows(clearanceRows, [](const ClearanceRow& r) { return std::array{r.basic, r.reinforced}; });
    expectRows(altitudeRows, [](const AltitudeRow& r) { return std::array{r.factor}; });
    // Groups IIIa and IIIb share one column.
    expectRows(creepageRows, [](const CreepageRow& r) {
        return std::array{r.groupI, r.groupII, r.groupIII};
    });
    expectRows(strengthRows, [](const StrengthRow& r) { return std::array{r.basic, r.reinforced}; });
    expectRows(temporaryOvervoltageRows, [](const StrengthRow& r) {
        return std::array{r.basic, r.reinforced};
    });
    // The rows that no mains transient lands on directly, reached between rows.
    EXPECT_DOUBLE_EQ(rowFor(clearanceRows, 1001)->reinforced, 0.5);
    EXPECT_DOUBLE_EQ(rowFor(clearanceRows, 1800)->reinforced, 2.0);
    // Just past the 2500 V row, whose figure is 3.0 mm, the lookup takes the next row up and does
    // not interpolate.
    EXPECT_DOUBLE_EQ(rowFor(clearanceRows, 2501)->reinforced, 3.8);
    EXPECT_DOUBLE_EQ(rowFor(clearanceRows, 4500)->reinforced, 8.0);
    EXPECT_DOUBLE_EQ(rowFor(strengthRows, 330)->reinforced, 800);
    EXPECT_DOUBLE_EQ(rowFor(creepageRows, 24)->groupIII, 1.4);
}

struct ReadCase {
    const char* setting; // the option's name
    const char* text;
    // Whether this is null decides which branch of the test runs, so an accepted text needs a
    // value here and its refusal is ignored.
    const char* value;   // the setting's text once read; null when refused
    const char* refusal; // a piece of the refusal
};

// Names are matched without regard to letter case and written back in one fixed spelling: "iii"
// becomes "III" and "iiib" becomes "IIIb". The numbers probe the limits from both sides, such as
// 600 V accepted and 601 V refused.
const ReadCase readCases[] = {
    {"insulationGrade", "basic", "basic", ""},
    {"insulationGrade", "Functional", "functional", ""},
    {"insulationGrade", "double", nullptr,
     "'double' is no insulation grade: give reinforced, basic or functional"},
    {"overvoltageCategory", "iii", "III", ""},
    {"overvoltageCategory", "V", nullptr, "give I, II, III or IV"},
    {"overvoltageCategory", "", nullptr, "'' is no overvoltage category"},
    {"pollutionDegree", "2", "2", ""},
    {"pollutionDegree", "3", nullptr, "pollution degree 3 is not held yet"},
    {"pollutionDegree", "1", nullptr, "pollution degree 1 is not held yet"},
    {"pollutionDegree", "2.5", nullptr, "'2.5' is no pollution degree"},
    {"pollutionDegree", "two", nullptr, "'two' is no number"},
    {"materialGroup", "iiib", "IIIb", ""},
    {"materialGroup", "I", "I", ""},
    {"materialGroup", "III", nullptr, "give I, II, IIIa or IIIb"},
    {"altitude", "4000", "4000", ""},
    {"altitude", "-430", "-430", ""},
    {"altitude", "5001", nullptr, "from -500 to 5000 m"},
    {"altitude", "high", nullptr, "'high' is no number"},
    {"ratedMains", "230", "230", ""},
    {"ratedMains", "600", "600", ""},
    {"ratedMains", "0", nullptr, "above 0 up to 600 V"},
    {"ratedMains", "601", nullptr, "above 0 up to 600 V"},
};

TEST(Settings, ReadEachOptionOrSayWhy) {
    const auto options = insulationOptions();
    for (const ReadCase& k : readCases) {
        SCOPED_TRACE(std::string(k.setting) + " '" + k.text + "'");
        const auto option = std::ranges::find(options, std::string_view(k.setting), &InsulationOption::name);
        // Stops on a misspelt setting name, because the iterator is dereferenced from here on.
        ASSERT_NE(option, options.end());
        InsulationSettings s;
        // Taken before the read, so that the refusal branch can show that the setting did not
        // change.
        const std::string before = option->text(s);
        const std::string refusal = option->read(s, k.text, DecimalSymbol());
        // An empty return from read means success; the setting's own text then shows what was
        // stored.
        if (k.value) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(option->text(s), k.value);
        } else {
            EXPECT_NE(refusal.find(k.refusal), std::string::npos) << refusal;
            EXPECT_EQ(option->text(s), before); // a refused text leaves the setting as it was
        }
    }
}

TEST(Settings, ReadNumbersWithTheDecimalSymbolInUse) {
    const DecimalSymbol comma(U',');
    EXPECT_EQ(readAltitude("2500,5", comma).value, 2500.5);
    EXPECT_EQ(readRatedMains("2500.5", comma).value, std::nullopt);
    // Every setting's text reads back to itself.
    InsulationSettings s;
    // Neither number is a default, so a read that reported success without storing anything would
    // show up in the comparison below.
    s.altitude = 1234.5;
    s.ratedMains = 115;
    for (const InsulationOption& option : insulationOptions()) {
        // Each option reads into fresh defaults, and only that option's text is compared; the
        // other settings of the copy may differ from the source.
        InsulationSettings copy;
        EXPECT_EQ(option.read(copy, option.text(s), DecimalSymbol()), "") << option.name;
        EXPECT_EQ(option.text(copy), option.text(s)) << option.name;
    }
}

} // namespace
} // namespace varnesk
