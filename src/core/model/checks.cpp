/*
 * Decides which of a page's checks fire and writes out what they say. findFiringChecks gathers a
 * check's numbers, fields first and parameters after them, and calls its condition; describeFiring
 * then fills the message patterns, and runChecks does the two in turn. The operators on Symbol and
 * ConditionText serve another moment: when a check is made, its lambda runs once with Symbol
 * operands and they record the condition as text. The functions in the checks namespace make ready
 * rows, whose "{NAME}" places stay open until the check fires.
 */
#include "model/checks.h"

#include "model/page.h"
#include "number/numbertext.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace varnesk {

std::string_view levelName(CheckLevel level) {
    switch (level) {
    case CheckLevel::note:
        return "note";
    case CheckLevel::warning:
        return "warning";
    case CheckLevel::error:
        // The error case breaks out to this return so that the function ends in a value on every
        // path. Without a default label, a compiler can warn when a new level is not handled
        // above.
        break;
    }
    return "error";
}

namespace {

// Both symbols are captured by value, since the text is printed after the condition's operands are
// gone. `op` is captured as a view, so it must outlive the printer; the operators below pass
// literals. The false marks a text that needs no parentheses beside "and".
ConditionText comparison(const Symbol& a, const Symbol& b, std::string_view op) {
    return ConditionText(
        [a, b, op](std::span<const std::string_view> names) {
            std::string out = printFormula(*a.node(), names, FormulaStyle::plain);
            return out.append(op).append(printFormula(*b.node(), names, FormulaStyle::plain));
        },
        false);
}

// The message or advice with "{NAME}" replaced by the field's text or the parameter's value.
std::string fillIn(std::string_view pattern, const PageSpec& page, const FieldTexts& fields,
                   DecimalSymbol symbol, const CheckOptions& options) {
    std::string out;
    while (!pattern.empty()) {
        const auto open = pattern.find('{');
        // The closing brace is sought from the opening one on, so a stray "}" earlier in the text
        // is not taken for its partner.
        const auto close = open == std::string_view::npos ? open : pattern.find('}', open);
        // Without a complete pair the rest is copied as it stands, an unmatched "{" included.
        if (close == std::string_view::npos) {
            out += pattern;
            break;
        }
        out += pattern.substr(0, open);
        // In "Io is {Io} A" the braces are at 6 and 9, so the name is the 2 characters from 7.
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        // A field comes before a parameter of the same name. A name that is neither makes
        // options.value throw std::logic_error, so a misspelt placeholder shows only when its text
        // is written out.
        if (const auto field = page.find(name))
            out += fields.text(*field);
        else
            out += writeNumber(options.value(name), symbol);
        // Only the pattern is shortened, past the "}". Text already put in is not scanned again,
        // so braces in a field's text do no harm.
        pattern.remove_prefix(close + 1);
    }
    return out;
}

} // namespace

// An overloaded || evaluates both sides, where the built-in one may stop after the first;
// recording needs both. The true marks a disjunction, which operator&& reads to decide on
// parentheses. No side needs them here, because "and" binds more tightly than "or".
ConditionText operator||(const ConditionText& a, const ConditionText& b) {
    return ConditionText(
        [a, b](std::span<const std::string_view> names) {
            std::string out = a.print(names);
            return out.append(" or ").append(b.print(names));
        },
        true);
}

ConditionText operator&&(const ConditionText& a, const ConditionText& b) {
    return ConditionText(
        [a, b](std::span<const std::string_view> names) {
            std::string out;
            auto side = [&](const ConditionText& c) {
                // A side that is an "or" gets parentheses to keep its meaning: "(a < 1 or b > 2)
                // and c > 3". Without them the text would read as if "and" joined only b and c.
                if (c.disjunction_)
                    out.append("(").append(c.print(names)).append(")");
                else
                    out.append(c.print(names));
            };
            side(a);
            out.append(" and ");
            side(b);
            return out;
        },
        false);
}

// This and the three operators after it give text where doubles would give a bool, which lets one
// lambda both decide and record. The operands keep their order, so `low > high` is printed that
// way round.
ConditionText operator<(const Symbol& a, const Symbol& b) {
    return comparison(a, b, " < ");
}
ConditionText operator<=(const Symbol& a, const Symbol& b) {
    return comparison(a, b, " <= ");
}
ConditionText operator>(const Symbol& a, const Symbol& b) {
    return comparison(a, b, " > ");
}
ConditionText operator>=(const Symbol& a, const Symbol& b) {
    return comparison(a, b, " >= ");
}

void findFiringChecks(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol,
                      const CheckOptions& options, const std::function<bool(FieldId)>& computed,
                      std::vector<const CheckSpec*>& firing, std::vector<double>& values) {
    firing.clear();
    std::string scratch;
    for (const CheckSpec& c : page.checks) {
        // `values` is emptied for each check because the condition reads its arguments by position
        // from the start of the array.
        values.clear();
        bool usable = true;
        for (const FieldId id : c.fieldIds) {
            // Input fields are not put to `computed`, and an empty function lets result fields
            // through as well.
            if (page.field(id).kind != FieldKind::input && computed && !computed(id)) {
                usable = false;
                break;
            }
            const ReadResult r = fields.readText(id, symbol, scratch);
            if (r.status != ReadStatus::ok) {
                usable = false;
                break;
            }
            values.push_back(r.value);
        }
        // One unusable field skips the whole check, even where the other fields alone would settle
        // the condition.
        if (!usable)
            continue;
        // Parameters follow the fields, as in the lambda's argument list. For switchStress the
        // array is plateau, switchShare, switchRating.
        for (const std::size_t p : c.parameterIds)
            values.push_back(options.value(p));
        // The condition gets a bare pointer and reads as many values as its lambda has arguments,
        // so fieldIds and parameterIds must already be set and match that count, and `fires` must
        // not be null.
        if (c.fires(values.data()))
            firing.push_back(&c);
    }
}

// Does not test whether the check fires. It should get the same texts, symbol and options as the
// search did, or the message may quote values other than those that fired it. The result points
// back to `check`, which must outlive it.
FiredCheck describeFiring(const CheckSpec& check, const PageSpec& page, const FieldTexts& fields,
                          DecimalSymbol symbol, const CheckOptions& options) {
    return FiredCheck{&check,
                      check.id,
                      check.level,
                      check.fields,
                      fillIn(check.message, page, fields, symbol, options),
                      fillIn(check.advice, page, fields, symbol, options)};
}

std::vector<FiredCheck> runChecks(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol,
                                  const CheckOptions& options, const std::function<bool(FieldId)>& computed) {
    std::vector<const CheckSpec*> firing;
    std::vector<double> values;
    findFiringChecks(page, fields, symbol, options, computed, firing, values);
    std::vector<FiredCheck> fired;
    fired.reserve(firing.size());
    // Rows are described in the order found, so the result keeps the order of the page's table.
    for (const CheckSpec* c : firing)
        fired.push_back(describeFiring(*c, page, fields, symbol, options));
    return fired;
}

namespace checks {

namespace {
// Joins pieces of a message (one allocation, and none of GCC's false alarms about operator+).
std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out += p;
    return out;
}
// The space belongs to the unit, so a quantity without one leaves no gap: "V" gives "{Vo} V", an
// empty unit just "{Vo}".
std::string unitAfter(std::string_view unit) {
    return unit.empty() ? std::string() : join({" ", unit});
}
} // namespace

// The braces in the joined message are literal text. For a field Io the pattern reads "Io is {Io}
// A", and the value enters when the check fires. `id` and `field` are kept as views in the row, so
// the caller's strings must outlive it; that holds for the other makers here as well.
CheckSpec positive(std::string_view id, std::string_view field, std::string_view quantity,
                   std::string_view unit) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X value) { return value <= 0; },
        join({"the ", quantity, " ", field, " is {", field, "}", unitAfter(unit), ": it must be above zero"}),
        join({"enter ", field, " as a positive number"}),
        join({"plausibility: no converter that can be built has a ", quantity, " at or below zero"}));
}

// Equal ends pass, so a range may be a single value: 85 and 265 pass, 265 and 85 fire.
CheckSpec ordered(std::string_view id, std::string_view lowest, std::string_view highest,
                  std::string_view quantity, std::string_view unit) {
    return check(
        id, CheckLevel::error, {lowest, highest}, {}, []<class X>(X low, X high) { return low > high; },
        join({"the lowest ", quantity, " ", lowest, " = {", lowest, "}", unitAfter(unit),
              " is above the highest ", highest, " = {", highest, "}", unitAfter(unit)}),
        join({"give the range lowest first: ", lowest, " at or below ", highest}),
        "plausibility: the lowest value of a range is not above its highest");
}

CheckSpec efficiency(std::string_view id, std::string_view field) {
    // With doubles the || yields a bool, with Symbol the operator above, so the row's condition is
    // printed as "<= 0 or > 100" on the field's name. Exactly 100 passes.
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X percent) { return percent <= 0 || percent > 100; },
        join({"the efficiency ", field, " is {", field, "} %: an efficiency lies above 0 and at most 100 %"}),
        "enter the conversion efficiency in per cent, such as 85",
        "conservation of energy: a converter gives out at most the power it takes in");
}

// Unlike the checks for positive values, this one lets 0 pass.
CheckSpec forwardDrop(std::string_view id, std::string_view field) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X drop) { return drop < 0; },
        join({"the output diode's forward drop ", field, " is {", field, "} V, below zero"}),
        "enter the diode's forward drop, such as 0.4 V for a Schottky diode; 0 stands for an ideal rectifier",
        "plausibility: a diode takes a voltage, it gives none");
}

CheckSpec chosenTurns(std::string_view id, std::string_view field, std::string_view winding) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X turns) { return turns < 1; },
        join({"the chosen ", winding, " turns ", field, " are {", field,
              "}: a winding has at least one turn"}),
        "enter whole turns, at least 1, or let choose fill the chosen parts",
        "plausibility: a winding has whole turns, at least one");
}

// The condition is that of chosenTurns, but the advice differs: there the user enters another
// number, here the turns follow from other quantities, and those have to change.
CheckSpec atLeastOneTurn(std::string_view id, std::string_view field, std::string_view winding) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X turns) { return turns < 1; },
        join({field, " is {", field, "} turns: the ", winding, " needs less than one turn"}),
        "a winding has whole turns, at least one: raise the inductance or lower the flux density or "
        "the core's cross-section so that the primary gets more turns",
        "a winding has at least one turn");
}

// The advice comes from the caller, as what raises the resistance depends on which resistor it is.
// It is taken by value and moved into the row.
CheckSpec positiveResistor(std::string_view id, std::string_view field, std::string_view resistor,
                           std::string advice) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X r) { return r <= 0; },
        join({field, " is {", field, "}: the ", resistor, " comes out at or below zero"}), std::move(advice),
        "a resistor that can be fitted has a positive value");
}

CheckSpec positiveGap(std::string_view id, std::string_view field) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X gap) { return gap <= 0; },
        join({field, " is {", field, "} mm: the air gap comes out at or below zero"}),
        "check the cross-section Ae, the turns and the inductance: a gapped core needs a positive gap",
        "an air gap has a positive length");
}

CheckSpec switchStress(std::string_view id, std::string_view field, std::string_view what,
                       std::string_view overRating) {
    return check(
        id, CheckLevel::warning, {field}, {"switchShare", "switchRating"},
        []<class X>(X plateau, X switchShare, X switchRating) {
            // With the defaults the limit is 80 / 100 * 650 = 520 V: 520 passes, 600 warns, 651 is
            // left to switchOverRating. The upper bound keeps the two from firing together on one
            // field. The arguments share one type, so the compiler cannot notice if their order
            // departs from the parameter list above.
            return plateau > switchShare / 100 * switchRating && plateau <= switchRating;
        },
        join({field, ", ", what, ", is {", field,
              "} V, above {switchShare} % of the switch's {switchRating} V rating"}),
        "the leakage-inductance spike comes on top of this plateau: lower the reflected voltage, or "
        "choose a switch with a higher rating (--switch-rating)",
        join({"engineering practice: keep the plateau at or below switchShare (80 %) of the switch's "
              "drain-source "
              "rating, leaving the rest for the leakage spike and ringing; a warning up to the rating, "
              "beyond it ",
              overRating}));
}

// Starts just where switchStress stops: exactly the rating is still a warning at most. The share
// plays no part, so raising it to 100 % silences the warning but not this error.
CheckSpec switchOverRating(std::string_view id, std::string_view field, std::string_view what) {
    return check(
        id, CheckLevel::error, {field}, {"switchRating"},
        []<class X>(X plateau, X switchRating) { return plateau > switchRating; },
        join({field, ", ", what, ", is {", field, "} V, above the switch's {switchRating} V rating itself"}),
        "the switch breaks down on every cycle, the leakage spike coming on top: lower the reflected "
        "voltage, or "
        "choose a switch with a higher rating (--switch-rating)",
        "levels by consequence: a plateau above the switch's drain-source rating breaks the switch down "
        "whatever "
        "the spike, an error");
}

// Begins with the brace that closes the field's placeholder: saturated puts "{" and the field's
// name in front of it. Used without them, the message would lose its value.
constexpr std::string_view aboveHotSaturation =
    "} Gs, more than {saturationMargin} % above the {saturation} Gs at which a hot core saturates: the core "
    "saturates even cold";

CheckSpec saturated(std::string_view id, std::string_view field, std::string_view what, std::string advice) {
    return check(
        id, CheckLevel::error, {field}, {"saturation", "saturationMargin"},
        []<class X>(X flux, X saturation, X saturationMargin) {
            // With the defaults the limit is 3900 * (1 + 25 / 100) = 4875 Gs, so 4875 passes and
            // 4900 fires. A margin of 0 makes the hot saturation itself the limit.
            return flux > saturation * (1 + saturationMargin / 100);
        },
        join({field, ", ", what, ", is {", field, aboveHotSaturation}), std::move(advice),
        "levels by consequence: power ferrites saturate near 490 to 510 mT at 25 °C, saturationMargin (25 %) "
        "above their value at 100 °C; beyond that the core saturates at any temperature, an error");
}

} // namespace checks

std::optional<CheckLevel> levelOn(const std::vector<FiredCheck>& fired, std::string_view field) {
    std::optional<CheckLevel> level;
    // Relies on CheckLevel listing its levels from least to most serious, since > compares their
    // order. `!level` comes first so that an empty optional is not read.
    for (const FiredCheck& f : fired)
        if (std::ranges::find(f.fields, field) != f.fields.end() && (!level || f.level > *level))
            level = f.level;
    return level;
}

} // namespace varnesk
