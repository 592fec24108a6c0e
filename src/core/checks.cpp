/*
 * Decides which of a page's checks fire on the current field texts and words their messages.
 * findFiringChecks does the numeric test and yields pointers; describeFiring then fills the
 * placeholders, and runChecks joins the two, so a caller that needs just the test pays for no
 * text. The operators on Symbol and ConditionText build a printable form of a condition instead of
 * evaluating it, and the functions in checks construct ready-made specs.
 */
#include "checks.h"

#include "numbertext.h"
#include "page.h"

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
        break;
    }
    return "error";
}

namespace {

// The names are supplied at printing, so one condition can be printed with different field names.
// op is held as a view and must outlive the condition; the callers pass literals.
ConditionText comparison(const Symbol& a, const Symbol& b, std::string_view op) {
    return ConditionText(
        [a, b, op](std::span<const std::string_view> names) {
            std::string out = printFormula(*a.node(), names, FormulaStyle::plain);
            return out.append(op).append(printFormula(*b.node(), names, FormulaStyle::plain));
        },
        false);
}

double parameterValue(std::string_view name, const CheckOptions& options) {
    if (name == "switchRating")
        return options.switchRating;
    throw std::logic_error("no check parameter " + std::string(name));
}

// The message or advice with "{NAME}" replaced by the field's text or the parameter's value.
std::string fillIn(std::string_view pattern, const PageSpec& page, const FieldTexts& fields,
                   DecimalSymbol symbol, const CheckOptions& options) {
    std::string out;
    while (!pattern.empty()) {
        // For "N1 is {N1} turns", open is 6 and close is 9: "N1 is " is copied, N1 is looked up,
        // and the scan resumes at " turns". Inserted text is not scanned again.
        const auto open = pattern.find('{');
        const auto close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            out += pattern;
            break;
        }
        out += pattern.substr(0, open);
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        // A field wins over a parameter of the same name; a name that is neither throws in
        // parameterValue.
        if (const auto field = page.find(name))
            out += fields.text(*field);
        else
            out += writeNumber(parameterValue(name, options), symbol);
        pattern.remove_prefix(close + 1);
    }
    return out;
}

} // namespace

ConditionText operator||(const ConditionText& a, const ConditionText& b) {
    return ConditionText(
        [a, b](std::span<const std::string_view> names) {
            std::string out = a.print(names);
            return out.append(" or ").append(b.print(names));
        },
        true);
}

// Only a side that is itself an "or" gets parentheses, as "and" binds tighter: (a || b) && c
// prints as "(a or b) and c", while a || (b && c) needs none.
ConditionText operator&&(const ConditionText& a, const ConditionText& b) {
    return ConditionText(
        [a, b](std::span<const std::string_view> names) {
            std::string out;
            auto side = [&](const ConditionText& c) {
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

// Clears firing and uses values as working space, so a caller can reuse both vectors. The pointers
// put in firing refer into page.checks and hold only while the page does.
void findFiringChecks(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol,
                      const CheckOptions& options, const std::function<bool(FieldId)>& computed,
                      std::vector<const CheckSpec*>& firing, std::vector<double>& values) {
    firing.clear();
    std::string scratch;
    for (const CheckSpec& c : page.checks) {
        values.clear();
        bool usable = true;
        for (const FieldId id : c.fieldIds) {
            // A result not computed in this run may be a leftover from earlier inputs, so its
            // check is skipped. Input fields are exempt, and an empty computed function turns the
            // test off.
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
        if (!usable)
            continue;
        // Parameters follow the fields, in declared order, since fires gets a bare array and tells
        // the values apart by position.
        for (std::string_view p : c.parameters)
            values.push_back(parameterValue(p, options));
        if (c.fires(values.data()))
            firing.push_back(&c);
    }
}

// Quotes the field texts as they are now, so call it before the fields change after
// findFiringChecks.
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
} // namespace

// The field name goes in twice: with N1 and primary the message is "N1 is {N1} turns: the primary
// needs less than one turn", and the braces stay for fillIn. Exactly 1 turn does not fire.
CheckSpec atLeastOneTurn(std::string_view id, std::string_view field, std::string_view winding) {
    return check(
        id, CheckLevel::error, {field}, {}, []<class X>(X turns) { return turns < 1; },
        join({field, " is {", field, "} turns: the ", winding, " needs less than one turn"}),
        "a winding has whole turns, at least one: raise the inductance or lower the flux density or "
        "the core's cross-section so that the primary gets more turns",
        "a winding has at least one turn");
}

// Zero fires as well as a negative value.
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

// The comparison is strict: at the 80 % the message states, a 600 V rating puts the limit at 480
// V, and a plateau of exactly 480 V does not fire. The percentage is spelled out in the texts, so
// a change to switchStressShare has to be made there too.
CheckSpec switchStress(std::string_view id, std::string_view field, std::string_view what) {
    return check(
        id, CheckLevel::warning, {field}, {"switchRating"},
        []<class X>(X plateau, X switchRating) { return plateau > switchStressShare * switchRating; },
        join({field, ", ", what, ", is {", field, "} V, above 80 % of the switch's {switchRating} V rating"}),
        "the leakage-inductance spike comes on top of this plateau: lower the reflected voltage, or "
        "choose a switch with a higher rating (--switch-rating)",
        "engineering practice: keep the plateau at or below 80 % of the switch's drain-source rating, "
        "leaving the rest for the leakage spike and ringing");
}

} // namespace checks

// Warnings count as well as errors; an empty list gives false.
bool anySerious(const std::vector<FiredCheck>& fired) {
    return std::ranges::any_of(fired, [](const FiredCheck& f) { return f.level != CheckLevel::note; });
}

} // namespace varnesk
