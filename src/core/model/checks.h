#pragma once

#include "model/chain.h"
#include "model/checkparameters.h"
#include "model/formula.h"
#include "number/decimalsymbol.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

class PageSpec;

enum class CheckLevel {
    note,    // worth knowing
    warning, // a value has left its safe range
    error,   // the design cannot be built as it stands
};
std::string_view levelName(CheckLevel level); // "note", "warning", "error"

// The printed form of a check's condition, recorded like a formula: the same lambda, called with
// doubles, decides; called with Symbol, it records this.
class ConditionText {
  public:
    using Printer = std::function<std::string(std::span<const std::string_view> names)>;
    ConditionText(Printer print, bool disjunction) : print_(std::move(print)), disjunction_(disjunction) {}
    // Operand k printed as names[k]: "Vor < 60 or Vor > 100".
    std::string print(std::span<const std::string_view> names) const { return print_(names); }
    friend ConditionText operator||(const ConditionText& a, const ConditionText& b);
    friend ConditionText operator&&(const ConditionText& a, const ConditionText& b);

  private:
    Printer print_;
    bool disjunction_;
};
ConditionText operator<(const Symbol& a, const Symbol& b);
ConditionText operator<=(const Symbol& a, const Symbol& b);
ConditionText operator>(const Symbol& a, const Symbol& b);
ConditionText operator>=(const Symbol& a, const Symbol& b);

// One check: a row of a page's check table. It reads its fields' final texts with readNumber,
// then its parameters (check parameters, at the values of CheckOptions), and fires when its
// condition holds.
struct CheckSpec {
    std::string_view id; // kebab-case
    CheckLevel level = CheckLevel::warning;
    std::vector<std::string_view> fields;
    std::vector<std::string_view> parameters; // "switchRating"
    bool (*fires)(const double* values) = nullptr;
    std::string condition; // printed from the same lambda: "Vor < vorLowest or Vor > vorHighest"
    // "{NAME}" stands for the text of field NAME as the page shows it, "{switchRating}" for the
    // value of a check parameter written as a number text.
    std::string message;
    std::string advice;
    std::string basis; // why the limit is where it is, and why the check has its level
    // Set when the page is built: the fields' places on the page, the parameters' places in
    // checkParameters().
    std::vector<FieldId> fieldIds;
    std::vector<std::size_t> parameterIds;
};

namespace detail {
template <class F, std::size_t... I>
bool callCondition(const double* v, std::index_sequence<I...> /*indices*/) {
    return F{}(v[I]...);
}
template <class F, std::size_t... I> ConditionText recordCondition(std::index_sequence<I...> /*indices*/) {
    return F{}(Symbol::operand(I)...);
}
} // namespace detail

// Makes a check from a captureless lambda templated on the number type, taking the fields and
// then the parameters in order:
//   check("vor-range", CheckLevel::warning, {"Vor"}, {}, []<class X>(X Vor) { return Vor < 60 || Vor > 100;
//   },
//         message, advice, basis)
template <class F>
CheckSpec check(std::string_view id, CheckLevel level, std::vector<std::string_view> fields,
                std::vector<std::string_view> parameters, F /*condition*/, std::string message,
                std::string advice, std::string basis) {
    constexpr std::size_t n = detail::FormulaArity<decltype(&F::template operator()<double>)>::value;
    std::vector<std::string_view> names = fields;
    names.insert(names.end(), parameters.begin(), parameters.end());
    CheckSpec c{id,
                level,
                std::move(fields),
                std::move(parameters),
                [](const double* v) { return detail::callCondition<F>(v, std::make_index_sequence<n>{}); },
                {},
                std::move(message),
                std::move(advice),
                std::move(basis)};
    if (names.size() != n)
        c.fires = nullptr; // found by PageSpec::finish
    else
        c.condition = detail::recordCondition<F>(std::make_index_sequence<n>{}).print(names);
    return c;
}

// Checks that both pages make, on the field named.
namespace checks {
// Error: a requirement or a chosen part at or below zero: "the output current Io is -2 A: it
// must be above zero". `unit` may be empty.
CheckSpec positive(std::string_view id, std::string_view field, std::string_view quantity,
                   std::string_view unit);
// Error: the lowest value of a range above its highest.
CheckSpec ordered(std::string_view id, std::string_view lowest, std::string_view highest,
                  std::string_view quantity, std::string_view unit);
// Error: an efficiency in per cent at or below 0 or above 100.
CheckSpec efficiency(std::string_view id, std::string_view field);
// Error: a diode's forward drop below zero.
CheckSpec forwardDrop(std::string_view id, std::string_view field);
// Error: chosen turns of a winding fewer than one.
CheckSpec chosenTurns(std::string_view id, std::string_view field, std::string_view winding);
// Error: a winding of fewer than one turn.
CheckSpec atLeastOneTurn(std::string_view id, std::string_view field, std::string_view winding);
// Error: a resistor at or below zero; `advice` says what makes it positive.
CheckSpec positiveResistor(std::string_view id, std::string_view field, std::string_view resistor,
                           std::string advice);
// Error: an air gap at or below zero.
CheckSpec positiveGap(std::string_view id, std::string_view field);
// Warning: a voltage across the switch above switchShare of its rating, up to the rating;
// `overRating` names the error check beyond it.
CheckSpec switchStress(std::string_view id, std::string_view field, std::string_view what,
                       std::string_view overRating);
// Error: a voltage across the switch above its rating.
CheckSpec switchOverRating(std::string_view id, std::string_view field, std::string_view what);
// Error: a flux density more than saturationMargin above the hot saturation, where the core
// saturates even cold.
CheckSpec saturated(std::string_view id, std::string_view field, std::string_view what, std::string advice);
} // namespace checks

// A check that fired, with its message and advice written out.
struct FiredCheck {
    const CheckSpec* check = nullptr;
    std::string_view id;
    CheckLevel level = CheckLevel::warning;
    std::vector<std::string_view> fields;
    std::string message;
    std::string advice;
};

// Runs the page's checks over the texts. A check is skipped when one of its fields does not
// read as a number, or is a result field for which `computed` says false (a result that no
// calculation has written yet still shows its "0"). Without `computed` every field counts.
std::vector<FiredCheck> runChecks(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol,
                                  const CheckOptions& options,
                                  const std::function<bool(FieldId)>& computed = nullptr);

// The same choice of checks without writing their messages out, for callers that need only
// which fired (writing the messages costs more than running the checks): `firing` is
// replaced by the checks that fire, in table order. `values` is scratch, kept between calls.
void findFiringChecks(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol,
                      const CheckOptions& options, const std::function<bool(FieldId)>& computed,
                      std::vector<const CheckSpec*>& firing, std::vector<double>& values);

// A check found firing, with its message and advice written from the texts.
FiredCheck describeFiring(const CheckSpec& check, const PageSpec& page, const FieldTexts& fields,
                          DecimalSymbol symbol, const CheckOptions& options);

// The most serious level of the fired checks that read the field, or nothing: the one rule by
// which a field's mark or a plot's bar is red (an error) or amber (a warning).
std::optional<CheckLevel> levelOn(const std::vector<FiredCheck>& fired, std::string_view field);

} // namespace varnesk
