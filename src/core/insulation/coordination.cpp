/*
 * Works out the insulation a transformer needs between primary and secondary from the mains,
 * overvoltage category, altitude, material group and grade, and compares it with what the build
 * provides. coordinateInsulation does the work in order: it refuses bad settings, fills the
 * required and provided values with the basis of each, then turns them into named quantities and
 * runs the rows of insulationChecks over those. The quantity names tie it together: a check's
 * fields, the placeholders in its texts and the pairs from insulationQuantities must be spelled
 * alike. insulationVerdict and insulationTable only put a finished result into words, so they come
 * after it.
 */
#include "insulation/coordination.h"

#include "insulation/iec62368.h"
#include "insulation/words.h"
#include "number/numbertext.h"
#include "number/significant.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace varnesk {

namespace {

constexpr double thickSheet = 0.4; // mm: one layer of solid reinforced insulation at least this thick

// Short name for writeNumber, so that settings faults, check messages, bases and table cells all
// write numbers the same way.
std::string number(double value, DecimalSymbol symbol) {
    return writeNumber(value, symbol);
}

// A check's message with "{NAME}" in place of the quantity's number text.
std::string fillIn(std::string_view pattern, const std::vector<std::pair<std::string_view, double>>& values,
                   DecimalSymbol symbol) {
    // The pattern shrinks from the front as each placeholder is handled, so text already written
    // to out is never scanned again. With tape = 0.05 and a decimal point, "of {tape} mm" becomes
    // "of 0.05 mm".
    std::string out;
    for (std::size_t open = pattern.find('{'); open != std::string_view::npos; open = pattern.find('{')) {
        const std::size_t close = pattern.find('}', open);
        // A brace that is never closed ends the loop, and the line after it copies the rest of the
        // pattern unchanged, brace included.
        if (close == std::string_view::npos)
            break;
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        out += pattern.substr(0, open);
        const auto found = std::ranges::find(values, name, &std::pair<std::string_view, double>::first);
        // A name with no quantity is written bare, without its braces, rather than throwing; a
        // misspelled placeholder therefore shows up as a word in the message.
        out += found == values.end() ? std::string(name) : number(found->second, symbol);
        pattern.remove_prefix(close + 1);
    }
    out += pattern;
    return out;
}

// The creepage rows hold one column for both IIIa and IIIb, so those two leave the switch and
// share the return below it.
double creepageOfGroup(const iec62368::CreepageRow& row, MaterialGroup group) {
    switch (group) {
    case MaterialGroup::I:
        return row.groupI;
    case MaterialGroup::II:
        return row.groupII;
    case MaterialGroup::IIIa:
    case MaterialGroup::IIIb:
        break;
    }
    return row.groupIII;
}

// Works on any row type with basic and reinforced members: the clearance, strength and temporary
// overvoltage rows. Functional insulation would get the basic value here, so callers must deal
// with that grade first, by using 0 or by skipping the lookup.
template <class Row> double ofGrade(const Row& row, InsulationGrade grade) {
    return grade == InsulationGrade::reinforced ? row.reinforced : row.basic;
}

// Error: a distance over the margins below the one required; the advice gives the margin that
// reaches it.
CheckSpec shortDistance(std::string_view id, std::string_view distance, std::string_view provided,
                        std::string_view required, std::string_view margin, std::string basis) {
    using insulationwords::join;
    // The predicate receives its values in the order of the field list, provided first and
    // required second. The comparison is strict, so a distance equal to the requirement passes.
    // The same names are pasted into the message as placeholders, which keeps the numbers shown
    // the ones that were compared.
    return check(
        id, CheckLevel::error, {provided, required}, {},
        []<class X>(X given, X needed) { return given < needed; },
        join({"the ", distance, " between the primary and the secondary, {", provided,
              "} mm around the tape's edge over both margins, is below the {", required, "} mm required"}),
        join({"margins of {", margin,
              "} mm or more at each side, or a triple-insulated secondary (--insulation tiw)"}),
        std::move(basis));
}

} // namespace

std::span<const CheckSpec> insulationChecks() {
    static const std::vector<CheckSpec> rows{
        shortDistance(
            "creepage-short", "creepage", "CR", "CRreq", "marginCR",
            "IEC 62368-1:2018 (ed. 3) Table 17, pollution degree 2: the creepage of basic insulation "
            "by the RMS working voltage and the material group, doubled for reinforced insulation"),
        shortDistance(
            "clearance-short", "clearance", "CL", "CLreq", "marginCL",
            "IEC 62368-1:2018 (ed. 3) Table 14, pollution degree 2: the clearance by the required "
            "withstand voltage, the mains transient of Table 12, times the altitude factor of Table "
            "16"),
        check(
            "solid-insulation", CheckLevel::error, {"layers", "tape"}, {},
            []<class X>(X layers, X tape) { return layers < 2 && (layers < 1 || tape < thickSheet); },
            "tape layers between the primary and the secondary: {layers} of {tape} mm, where reinforced "
            "insulation "
            "of thin sheets needs at least two",
            "three layers of tape between the primary and the secondary, one layer at least 0.4 mm thick, or "
            "a "
            "triple-insulated secondary (--insulation tiw)",
            "IEC 62368-1:2018 (ed. 3) 5.4.4: solid reinforced insulation is one layer at least 0.4 mm thick, "
            "or "
            "thin sheets: two layers each of which passes the electric strength test, or three any two of "
            "which pass it"),
        check(
            "solid-insulation", CheckLevel::warning, {"layers", "tape"}, {},
            // Layers are whole: from 2 below 3 is exactly two.
            []<class X>(X layers, X tape) { return layers >= 2 && layers < 3 && tape < thickSheet; },
            "two layers of {tape} mm tape between the primary and the secondary: each layer must pass the "
            "whole "
            "electric strength test of {Vtest} V on its own",
            "a third layer of tape, so that any two of the three passing the test suffice",
            "IEC 62368-1:2018 (ed. 3) 5.4.4: of two thin sheets each passes the electric strength test, of "
            "three any two"),
    };
    return rows;
}

// Names the numbers that checks and their texts may use. Leaving a quantity out is how a check is
// switched off, because a row runs only when all its fields are found. The margins are half the
// required distance because the path crosses two of them: 6 mm required gives a margin of 3 mm,
// which counts as 2 × 3 = 6 mm provided and passes.
std::vector<std::pair<std::string_view, double>> insulationQuantities(const InsulationCoordination& c,
                                                                      const InsulationBuild& build) {
    std::vector<std::pair<std::string_view, double>> q{{"CLreq", c.clearanceRequired.value},
                                                       {"CRreq", c.creepageRequired.value},
                                                       {"marginCL", c.clearanceRequired.value / 2},
                                                       {"marginCR", c.creepageRequired.value / 2}};
    // Empty for a triple-insulated secondary, which keeps both distance checks from running.
    if (c.clearanceProvided)
        q.emplace_back("CL", *c.clearanceProvided);
    if (c.creepageProvided)
        q.emplace_back("CR", *c.creepageProvided);
    // Layers and tape are offered only for reinforced insulation made with tape. The layer count
    // set for triple-insulated wire therefore never reaches the solid insulation checks.
    if (c.solidRequired && build.construction == InsulationBuild::Construction::marginTape) {
        q.emplace_back("layers", c.solidLayers);
        q.emplace_back("tape", build.tapeThickness);
    }
    // Not a field of any check, but the two-layer warning quotes it. That warning needs reinforced
    // insulation, for which the test voltage is set.
    if (c.testVoltage)
        q.emplace_back("Vtest", c.testVoltage->value);
    return q;
}

// Returns the first refusal found, or nothing when the settings can be used. The order matters:
// the mains must be accepted before the transient row for it is dereferenced below. Texts use the
// default decimal symbol, since no symbol is passed in.
std::optional<std::string> insulationSettingsFault(const InsulationSettings& s) {
    const DecimalSymbol point;
    if (s.pollutionDegree != 2)
        return readPollutionDegree(std::to_string(s.pollutionDegree), point).refusal;
    for (const std::string& refusal :
         {altitudeRefusal(s.altitude, point), ratedMainsRefusal(s.ratedMains, point)})
        if (!refusal.empty())
            return refusal;
    // The overvoltage category is the index into the row's peaks, so the enumerators must stay in
    // the order of those columns; at() throws if the index is outside them.
    const double transient = iec62368::rowFor(iec62368::transientRows, s.ratedMains)
                                 ->peak.at(static_cast<std::size_t>(s.overvoltageCategory));
    // Only grades that get a test voltage need a strength row. Functional insulation is let
    // through because coordinateInsulation never looks one up for it.
    if (s.grade != InsulationGrade::functional && !iec62368::rowFor(iec62368::strengthRows, transient))
        return "overvoltage category " + std::string(overvoltageCategoryName(s.overvoltageCategory)) +
               " at " + number(s.ratedMains, point) + " V gives a mains transient of " +
               number(transient, point) +
               " V, beyond the electric strength test of IEC 62368-1 Table 26 held (up to 6000 V)";
    return std::nullopt;
}

// Throws std::invalid_argument for unusable settings or drain peak; insulation that is merely
// insufficient is no exception but ends up in checks and passes. The symbol is used for the
// numbers inside every basis, note and message, which are stored as finished text.
InsulationCoordination coordinateInsulation(const InsulationSettings& settings, double drainPeak,
                                            const InsulationBuild& build, DecimalSymbol symbol) {
    // Must stay ahead of the table lookups: they dereference the rows found without testing for
    // null and rely on the refusals made here.
    if (const auto fault = insulationSettingsFault(settings))
        throw std::invalid_argument(*fault);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with negative values; isfinite then catches infinity. Zero is accepted.
    if (!(drainPeak >= 0) || !std::isfinite(drainPeak))
        throw std::invalid_argument("the drain's peak voltage is " + number(drainPeak, symbol) +
                                    " V: it must be a number from 0 V");
    const auto n = [&](double value) { return number(value, symbol); };
    const InsulationGrade grade = settings.grade;
    const bool functional = grade == InsulationGrade::functional;
    const std::string gradeWord(insulationGradeName(grade));
    InsulationCoordination c;
    c.settings = settings;

    const double mains = settings.ratedMains;
    const double mainsPeak = std::sqrt(2.0) * mains;
    c.workingRms = {mains,
                    "the rated mains voltage line to neutral; a measured working voltage overrides it"};
    // At 230 V the mains peak is about 325 V, so a drain peak of 600 V decides, while one of 300 V
    // would leave 325 V. This value is reported only: clearance below goes by the mains transient
    // and creepage by the RMS voltage.
    c.workingPeak = {
        std::max(mainsPeak, drainPeak),
        "the larger of √2 × the rated mains voltage, " + n(mainsPeak) +
            " V, and the drain's highest peak over the operating points (the bus plus the clamp), " +
            n(drainPeak) + " V; a measured working voltage overrides it"};

    // The transient found here is the key for both the clearance row and, further down, the
    // strength row.
    const auto& transientRow = *iec62368::rowFor(iec62368::transientRows, mains);
    const std::string category(overvoltageCategoryName(settings.overvoltageCategory));
    c.mainsTransient = {transientRow.peak.at(static_cast<std::size_t>(settings.overvoltageCategory)),
                        std::string(transientRow.basis) + ", overvoltage category " + category +
                            ": the required withstand voltage"};

    const auto& clearanceRow = *iec62368::rowFor(iec62368::clearanceRows, c.mainsTransient.value);
    const auto& altitudeRow = *iec62368::rowFor(iec62368::altitudeRows, settings.altitude);
    // Functional insulation takes 0, and 0 times the altitude factor is still 0, so no provided
    // distance can fall short of it. For other grades a row value of 4 mm with a factor of 1.25
    // would require 5 mm.
    const double clearance = functional ? 0 : ofGrade(clearanceRow, grade);
    c.clearanceRequired = {clearance * altitudeRow.factor,
                           functional
                               ? "functional insulation: the tables require no clearance"
                               : std::string(clearanceRow.basis) + ", " + gradeWord + ": " + n(clearance) +
                                     " mm, times the altitude factor " + n(altitudeRow.factor) + " (" +
                                     std::string(altitudeRow.basis) + ")"};

    // Table 17 ends at 1000 V, above the 600 V of the highest rated mains taken.
    const auto& creepageRow = *iec62368::rowFor(iec62368::creepageRows, mains);
    const double creepage = creepageOfGroup(creepageRow, settings.materialGroup);
    const std::string group(materialGroupName(settings.materialGroup));
    // Reinforced insulation doubles the table's value instead of reading a column of its own,
    // unlike clearance. A row value of 2.5 mm becomes 5 mm, and the advised margin, half of that,
    // is 2.5 mm again.
    c.creepageRequired = {
        functional                             ? 0
        : grade == InsulationGrade::reinforced ? 2 * creepage
                                               : creepage,
        functional
            ? "functional insulation: the tables require no creepage"
            : std::string(creepageRow.basis) + ", material group " + group + ": " + n(creepage) + " mm" +
                  (grade == InsulationGrade::reinforced ? ", doubled for reinforced insulation" : "")};

    // The construction decides where the provided values come from: margins and tape layers, or
    // the wire's own insulation. In the second case the provided distances stay empty, which the
    // quantities and the table both read as "by the wire".
    const bool tape = build.construction == InsulationBuild::Construction::marginTape;
    if (tape) {
        c.clearanceProvided = 2 * build.margin;
        c.creepageProvided = 2 * build.margin;
        c.providedBasis = "2 × the " + n(build.margin) +
                          " mm margin: the path runs around the tape's edge over both windings' margins";
        c.solidLayers = build.tapeLayers;
        c.solidProvidedWords = std::to_string(build.tapeLayers) +
                               (build.tapeLayers == 1 ? " layer" : " layers") + " of " +
                               n(build.tapeThickness) + " mm tape";
    } else {
        c.providedBasis =
            "the triple-insulated secondary's own insulation (IEC 62368-1:2018 (ed. 3) Annex J): "
            "no margins needed";
        c.solidLayers = 3;
        c.solidProvidedWords = "the triple-insulated wire's own three layers (Annex J)";
    }
    // Set before the quantities are collected, since it decides whether the layers and tape are
    // among them.
    c.solidRequired = grade == InsulationGrade::reinforced;
    c.solidRequiredWords = c.solidRequired
                               ? "one layer at least " + n(thickSheet) +
                                     " mm thick, two layers each passing the electric strength test, "
                                     "or three any two of which pass it"
                           : functional ? "none: functional insulation"
                                        : "no thickness or layers: basic insulation passes the electric "
                                          "strength test";
    c.solidBasis = c.solidRequired
                       ? "IEC 62368-1:2018 (ed. 3) 5.4.4, reinforced insulation"
                       : "IEC 62368-1:2018 (ed. 3) 5.4.4 asks thickness or layers of reinforced and "
                         "supplementary insulation only";

    // Functional insulation leaves the test voltage empty, and the table then says it is not
    // tested. For the other grades the strength row is known to exist, because the settings check
    // has already looked it up for the same transient.
    if (!functional) {
        const auto& strength = *iec62368::rowFor(iec62368::strengthRows, c.mainsTransient.value);
        const auto& temporary = *iec62368::rowFor(iec62368::temporaryOvervoltageRows, mains);
        const double byTransient = ofGrade(strength, grade);
        const double byTemporary = ofGrade(temporary, grade);
        // Both candidates are taken for the same grade and the higher one wins: 4000 V by the
        // transient and 2500 V by the temporary overvoltage would give 4000 V. The basis quotes
        // both, so a reader can see which one decided.
        c.testVoltage = InsulationValue{
            std::max(byTransient, byTemporary),
            "the higher of " + std::string(strength.basis) + ", " + gradeWord + ": " + n(byTransient) +
                " V, and " + std::string(temporary.basis) + ", " + gradeWord + ": " + n(byTemporary) +
                " V; the recurring-peak rule is not computed; " + n(InsulationCoordination::typeTestSeconds) +
                " s as the type test, " + n(InsulationCoordination::productionTestSeconds) +
                " s in production"};
    }

    // Collected only now because it reads the required and provided distances, the solid
    // insulation flag and the test voltage, all filled in above.
    const auto quantities = insulationQuantities(c, build);
    std::vector<double> values;
    for (const CheckSpec& row : insulationChecks()) {
        // One buffer serves all rows, so it is emptied for each; leftovers would shift the next
        // row's values out of field order.
        values.clear();
        for (std::string_view field : row.fields) {
            const auto found =
                std::ranges::find(quantities, field, &std::pair<std::string_view, double>::first);
            // A missing quantity stops the collecting and leaves fewer values than fields, which
            // marks the row as not applicable.
            if (found == quantities.end())
                break;
            values.push_back(found->second);
        }
        // The size is compared first because the predicate is handed a bare pointer and cannot
        // tell how many values stand behind it. The texts are filled from all quantities, not just
        // the row's fields, so advice can name marginCR or marginCL.
        if (values.size() == row.fields.size() && row.fires(values.data()))
            c.checks.push_back(FiredCheck{&row, row.id, row.level, row.fields,
                                          fillIn(row.message, quantities, symbol),
                                          fillIn(row.advice, quantities, symbol)});
    }
    // Warnings do not count against the result, and with no fired checks at all it passes.
    c.passes =
        std::ranges::none_of(c.checks, [](const FiredCheck& f) { return f.level == CheckLevel::error; });

    c.notes.push_back("the primary's leads that cross the secondary need sleeving");
    // With tape, only one margin lies between the secondary and the core, half of the distance
    // provided between the windings, hence the single margin in this note.
    c.notes.push_back("the core counts as primary: the path from the secondary to the core is " +
                      (tape ? "one margin (" + n(build.margin) + " mm)"
                            : std::string("the triple-insulated wire's insulation")) +
                      " plus the bobbin's own path, which the catalogue does not hold: confirm it, and the "
                      "bobbin's pin rows, on "
                      "the bobbin's drawing");
    c.notes.push_back(
        "clearance by the standard's other procedure, from the peak working voltage, is smaller at "
        "these voltages: it is not computed");
    c.notes.push_back(
        "the distances of the standard's tables for voltages above 30 kHz are far smaller at these "
        "voltages: they are not computed");
    c.notes.push_back("the electric strength test's recurring-peak rule is not computed");
    c.notes.push_back(
        "a measured working voltage between the primary and the secondary overrides the one above");
    return c;
}

// Errors and warnings are gathered apart, but a failing result names its errors alone. Otherwise
// the text is "passes", or for example "passes with 1 warning (solid-insulation)".
std::string insulationVerdict(const InsulationCoordination& c) {
    std::string errors;
    std::string warnings;
    std::size_t warningCount = 0;
    for (const FiredCheck& f : c.checks) {
        std::string& list = f.level == CheckLevel::error ? errors : warnings;
        if (f.level == CheckLevel::warning)
            ++warningCount;
        list += (list.empty() ? "" : ", ") + std::string(f.id);
    }
    if (!c.passes)
        return "fails: " + errors;
    if (warningCount == 0)
        return "passes";
    return "passes with " + std::to_string(warningCount) +
           (warningCount == 1 ? " warning (" : " warnings (") + warnings + ")";
}

// Each row holds a name, the required value, the provided value and the basis; the provided cell
// is empty where nothing is compared. Pass the symbol that was given to coordinateInsulation,
// because the bases already contain numbers written with that one.
std::vector<InsulationRow> insulationTable(const InsulationCoordination& c, DecimalSymbol symbol,
                                           int digits) {
    const auto n = [&](double value, std::string_view unit) {
        // Zero or fewer digits writes the value unrounded. Rounding touches only the number cells,
        // so a basis may show more digits than the cell beside it.
        return number(digits > 0 ? significant(value, digits) : value, symbol) + " " + std::string(unit);
    };
    const auto provided = [&](const std::optional<double>& mm) {
        return mm ? n(*mm, "mm") : std::string("by the triple-insulated wire");
    };
    std::vector<InsulationRow> rows;
    rows.push_back({"Working voltage",
                    "peak " + n(c.workingPeak.value, "V") + ", RMS " + n(c.workingRms.value, "V"),
                    {},
                    "peak: " + c.workingPeak.basis + "; RMS: " + c.workingRms.basis});
    rows.push_back({"Mains transient", n(c.mainsTransient.value, "V peak"), {}, c.mainsTransient.basis});
    rows.push_back({"Clearance", n(c.clearanceRequired.value, "mm"), provided(c.clearanceProvided),
                    c.clearanceRequired.basis + "; provided: " + c.providedBasis});
    rows.push_back({"Creepage", n(c.creepageRequired.value, "mm"), provided(c.creepageProvided),
                    c.creepageRequired.basis + "; provided: " + c.providedBasis});
    rows.push_back({"Solid insulation", c.solidRequiredWords, c.solidProvidedWords, c.solidBasis});
    // The test voltage is optional, so both the value and the basis need their own wording for
    // functional insulation.
    rows.push_back(
        {"Test voltage",
         c.testVoltage ? n(c.testVoltage->value, "V peak or DC") : std::string("none: functional insulation"),
         {},
         c.testVoltage ? c.testVoltage->basis : std::string("functional insulation is not tested")});
    rows.push_back({"Verdict", insulationVerdict(c), {}, std::string(iec62368::edition)});
    return rows;
}

} // namespace varnesk
