/*
 * Turns the texts of the insulation settings into values and back, refusing with a full sentence
 * what the standard's tables cannot answer. A text passes through a reader, which looks a word up
 * in a name table or parses a number and then checks its range. The result holds either a value or
 * a refusal. The option table at the end ties each setting's names and help to a writer and a
 * reader, and its readers change the settings only when the text was taken.
 */
#include "insulation/insulationsettings.h"

#include "insulation/words.h"
#include "number/numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace varnesk {

namespace {

using insulationwords::join;

// The same table serves printing and reading, so a name that is printed can be read back. Its
// order is also the order in which a refusal lists the choices.
constexpr std::array gradeNames{std::pair{InsulationGrade::reinforced, std::string_view("reinforced")},
                                std::pair{InsulationGrade::basic, std::string_view("basic")},
                                std::pair{InsulationGrade::functional, std::string_view("functional")}};
constexpr std::array categoryNames{std::pair{OvervoltageCategory::I, std::string_view("I")},
                                   std::pair{OvervoltageCategory::II, std::string_view("II")},
                                   std::pair{OvervoltageCategory::III, std::string_view("III")},
                                   std::pair{OvervoltageCategory::IV, std::string_view("IV")}};
// IIIa and IIIb stay separate names although the creepage table gives them one column.
constexpr std::array groupNames{std::pair{MaterialGroup::I, std::string_view("I")},
                                std::pair{MaterialGroup::II, std::string_view("II")},
                                std::pair{MaterialGroup::IIIa, std::string_view("IIIa")},
                                std::pair{MaterialGroup::IIIb, std::string_view("IIIb")}};

// Searches by value rather than indexing, so the order of a table need not follow its enum.
template <class E, std::size_t N>
std::string_view nameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [e, name] : names)
        if (e == value)
            return name;
    // Reached only by a value that has no row: a new enumerator needs one, or its name comes out
    // empty.
    return {};
}

bool sameWord(std::string_view a, std::string_view b) {
    // Folds only A to Z, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Lengths must match too: "ii" equals "II" but not "III", and neither a prefix nor surrounding
    // blanks are accepted.
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// "'x' is no insulation grade: give reinforced, basic or functional".
template <class E, std::size_t N>
SettingRead<E> readWord(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view text,
                        std::string_view what) {
    for (const auto& [e, name] : names)
        if (sameWord(text, name))
            return {e, {}};
    std::string refusal = join({"'", text, "' is no ", what, ": give "});
    // The separator goes before each name: none before the first, " or " before the last, a comma
    // between. Three grades give "reinforced, basic or functional".
    for (std::size_t i = 0; i < N; ++i)
        refusal += join({i == 0 ? "" : i + 1 == N ? " or " : ", ", names[i].second});
    return {std::nullopt, refusal};
}

SettingRead<double> readNumberSetting(std::string_view text, DecimalSymbol symbol, std::string_view what) {
    const ReadResult r = parseNumber(text, symbol);
    // The sample number is written with the symbol in use, so the refusal also shows which decimal
    // symbol the reader expects.
    if (r.status != ReadStatus::ok)
        return {std::nullopt, join({"'", text, "' is no number: the ", what, " is a number such as ",
                                    writeNumber(2.5, symbol)})};
    return {r.value, {}};
}

// A number read, refused where `refusal` does not hold it.
SettingRead<double> readHeld(SettingRead<double> read, std::string (*refusal)(double, DecimalSymbol),
                             DecimalSymbol symbol) {
    // An empty sentence from the range check means the number is held. A text that failed to parse
    // has no value to check and keeps its first refusal.
    if (read.value)
        if (std::string why = refusal(*read.value, symbol); !why.empty())
            return {std::nullopt, std::move(why)};
    return read;
}

// Stores a read value in the settings, or hands on its refusal.
template <class T, class U> std::string store(const SettingRead<T>& read, U& into) {
    // On a refusal the setting keeps its former value, and the caller learns of it only from the
    // returned sentence, which is empty on success.
    if (read.value)
        into = *read.value;
    return read.refusal;
}

} // namespace

std::string_view insulationGradeName(InsulationGrade grade) {
    return nameOf(gradeNames, grade);
}
std::string_view overvoltageCategoryName(OvervoltageCategory category) {
    return nameOf(categoryNames, category);
}
std::string_view materialGroupName(MaterialGroup group) {
    return nameOf(groupNames, group);
}

SettingRead<InsulationGrade> readInsulationGrade(std::string_view text) {
    return readWord(gradeNames, text, "insulation grade");
}
SettingRead<OvervoltageCategory> readOvervoltageCategory(std::string_view text) {
    return readWord(categoryNames, text, "overvoltage category");
}
SettingRead<MaterialGroup> readMaterialGroup(std::string_view text) {
    return readWord(groupNames, text, "material group");
}

SettingRead<int> readPollutionDegree(std::string_view text, DecimalSymbol symbol) {
    const SettingRead<double> n = readNumberSetting(text, symbol, "pollution degree");
    if (!n.value)
        return {std::nullopt, n.refusal};
    // Compared exactly, with no rounding: 2 is taken, while 2.5 falls through to the last refusal.
    if (*n.value == 2)
        return {2, {}};
    // Degrees 1 and 3 do exist, so they get their own sentence instead of being called no degree.
    if (*n.value == 1 || *n.value == 3)
        return {std::nullopt, join({"pollution degree ", writeNumber(*n.value, symbol),
                                    " is not held yet: the clearance and creepage tables held are those of "
                                    "pollution degree 2, the degree of an office or a home"})};
    return {std::nullopt, join({"'", text, "' is no pollution degree: the degrees are 1, 2 and 3"})};
}

// Returns an empty string for a held altitude, both limits included. NaN fails both comparisons
// and is refused.
std::string altitudeRefusal(double altitude, DecimalSymbol symbol) {
    // Below sea level the clearance needs no factor; the factors of Table 16 end at 5000 m.
    if (altitude >= -500 && altitude <= 5000)
        return {};
    return join({"an altitude of ", writeNumber(altitude, symbol),
                 " m is not held: give one from -500 to 5000 m, where the clearance factors of IEC 62368-1 "
                 "Table 16 end"});
}

std::string ratedMainsRefusal(double ratedMains, DecimalSymbol symbol) {
    // Zero is refused and 600 is held, matching the last transient row, so a held voltage finds a
    // row: 240 V takes the one up to 300 V.
    if (ratedMains > 0 && ratedMains <= 600)
        return {};
    return join(
        {"a rated mains voltage of ", writeNumber(ratedMains, symbol),
         " V is not held: give one above 0 up to 600 V line to neutral, where the mains transients of "
         "IEC 62368-1 Table 12 end"});
}

SettingRead<double> readAltitude(std::string_view text, DecimalSymbol symbol) {
    // Parsing comes first, so the range check sees only real numbers.
    return readHeld(readNumberSetting(text, symbol, "altitude"), altitudeRefusal, symbol);
}

SettingRead<double> readRatedMains(std::string_view text, DecimalSymbol symbol) {
    return readHeld(readNumberSetting(text, symbol, "rated mains voltage"), ratedMainsRefusal, symbol);
}

std::span<const InsulationOption> insulationOptions() {
    // Static, because the returned span points into the array and must outlive the call. The
    // lambdas capture nothing, which lets them convert to the plain function pointers of the rows.
    static const std::array<InsulationOption, 6> options{{
        {"insulationGrade", "--insulation-grade", "reinforced|basic|functional",
         "the grade of the insulation between primary and secondary: reinforced for a class II product, "
         "basic "
         "for an earthed one",
         [](const InsulationSettings& s) { return std::string(insulationGradeName(s.grade)); },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol) {
             // Words have no decimal symbol, so the readers of word settings leave that parameter
             // unnamed.
             return store(readInsulationGrade(t), s.grade);
         }},
        {"overvoltageCategory", "--overvoltage-category", "I|II|III|IV",
         "the overvoltage category of the mains the product is connected to: II for a product plugged into a "
         "socket",
         [](const InsulationSettings& s) {
             return std::string(overvoltageCategoryName(s.overvoltageCategory));
         },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol) {
             return store(readOvervoltageCategory(t), s.overvoltageCategory);
         }},
        {"pollutionDegree", "--pollution-degree", "2",
         "the pollution degree of the transformer's surroundings: 2, an office or a home",
         [](const InsulationSettings& s) { return std::to_string(s.pollutionDegree); },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol d) {
             return store(readPollutionDegree(t, d), s.pollutionDegree);
         }},
        {"materialGroup", "--material-group", "I|II|IIIa|IIIb",
         "the material group of the bobbin and the tape by their tracking index: IIIb where it is not known",
         [](const InsulationSettings& s) { return std::string(materialGroupName(s.materialGroup)); },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol) {
             return store(readMaterialGroup(t), s.materialGroup);
         }},
        {"altitude", "--altitude", "m", "the highest altitude the product is used at, m",
         [](const InsulationSettings& s) { return writeNumber(s.altitude, DecimalSymbol()); },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol d) {
             // The writer above uses a default DecimalSymbol, so its text is to be read back with
             // that same symbol as d.
             return store(readAltitude(t, d), s.altitude);
         }},
        {"ratedMains", "--rated-mains", "V",
         "the rated mains voltage line to neutral, V RMS: the nameplate's highest, not the input range's "
         "tolerance",
         [](const InsulationSettings& s) { return writeNumber(s.ratedMains, DecimalSymbol()); },
         [](InsulationSettings& s, std::string_view t, DecimalSymbol d) {
             return store(readRatedMains(t, d), s.ratedMains);
         }},
    }};
    return options;
}

} // namespace varnesk
