#pragma once

#include "model/formula.h"
#include "number/arithmeticfault.h"
#include "number/decimalsymbol.h"
#include "number/extended.h"
#include "number/numbertext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnesk {

// A number field of a page, by its position in the page's field table.
using FieldId = std::uint16_t;

// Where the texts of a page's fields live: the edit boxes of a window, or a plain array.
// A chain reads and writes nothing else.
class FieldTexts {
  public:
    virtual ~FieldTexts() = default;
    virtual std::string text(FieldId field) const = 0;
    virtual void setText(FieldId field, std::string_view text) = 0;

    // The text without a copy where it is kept as UTF-8 already; others convert it into
    // `scratch`. Valid until the field or `scratch` changes.
    virtual std::string_view textView(FieldId field, std::string& scratch) const {
        scratch = text(field);
        return scratch;
    }

    // The text read with parseNumber; `scratch` as for textView. A store that keeps what
    // each text reads as until the text changes (the same text always reads the same) answers
    // from keptReading instead.
    ReadResult readText(FieldId field, DecimalSymbol symbol, std::string& scratch) const {
        if (keepsReadings_)
            return keptReading(field, symbol);
        return parseNumber(textView(field, scratch), symbol);
    }

  protected:
    FieldTexts() = default;
    explicit FieldTexts(bool keepsReadings) : keepsReadings_(keepsReadings) {}
    FieldTexts(const FieldTexts&) = default;
    FieldTexts& operator=(const FieldTexts&) = default;

    // What the text reads as, for a store that keeps readings.
    virtual ReadResult keptReading(FieldId field, DecimalSymbol symbol) const {
        return parseNumber(text(field), symbol);
    }

  private:
    bool keepsReadings_ = false;
};

// A number inside a step: an extended value, or the fault that the first failing operation
// of its expression met. Faults travel through the later operations, so the fault reported
// is the one met first in left-to-right order, whatever order the compiler evaluates
// the operands of a sum in.
class StepValue : public FormulaFunctions<StepValue> {
  public:
    StepValue() = default;
    StepValue(double value) : value_(value) {} // exact
    StepValue(Extended value) : value_(value) {}

    bool failed() const { return failed_; }
    ArithmeticFault fault() const { return fault_; }
    const Extended& value() const { return value_; }

    friend StepValue operator+(const StepValue& a, const StepValue& b) {
        return apply(a, b, [](const Extended& x, const Extended& y) { return x + y; });
    }
    friend StepValue operator-(const StepValue& a, const StepValue& b) {
        return apply(a, b, [](const Extended& x, const Extended& y) { return x - y; });
    }
    friend StepValue operator*(const StepValue& a, const StepValue& b) {
        return apply(a, b, [](const Extended& x, const Extended& y) { return x * y; });
    }
    friend StepValue operator/(const StepValue& a, const StepValue& b) {
        return apply(a, b, [](const Extended& x, const Extended& y) { return x / y; });
    }

    // sqrt(x), pow(x, y), …: computed alike by both extended backends.
    static StepValue call(MathFunction function, const StepValue& x) { return call(function, x, x); }
    static StepValue call(MathFunction function, const StepValue& x, const StepValue& y) {
        return apply(x, y, [function](const Extended& a, const Extended& b) {
            return Extended::fromBits(computeFunction(function, a.bits(), b.bits()));
        });
    }

  private:
    template <class Op> static StepValue apply(const StepValue& a, const StepValue& b, Op op) {
        if (a.failed_)
            return a;
        if (b.failed_)
            return b;
        try {
            return StepValue(op(a.value_, b.value_));
        } catch (const ArithmeticError& e) {
            StepValue r;
            r.failed_ = true;
            r.fault_ = e.fault;
            return r;
        }
    }

    Extended value_;
    bool failed_ = false;
    ArithmeticFault fault_ = ArithmeticFault::overflow;
};

// The formula of a step over the operands read from its fields, in extended precision.
using Formula = StepValue (*)(const StepValue* operands);

namespace detail {
template <class F> struct FormulaArity;
template <class C, class R, class... A> struct FormulaArity<R (C::*)(A...) const> {
    static constexpr std::size_t value = sizeof...(A);
};
template <class F, std::size_t... I>
StepValue callFormula(const StepValue* v, std::index_sequence<I...> /*indices*/) {
    return F{}(v[I]...);
}
template <class F, std::size_t... I> Symbol recordFormula(std::index_sequence<I...> /*indices*/) {
    return F{}(Symbol::operand(I)...);
}
} // namespace detail

// One calculation step: the formula that turns the numbers of its operand fields into the
// number of its result field, and the same formula recorded for printing.
struct Step {
    std::string_view result;
    std::vector<std::string_view> operands;
    Formula formula = nullptr;
    std::size_t arity = 0; // parameters of the formula; must equal operands.size()
    std::shared_ptr<const FormulaNode> printed;

    // "2 * Io * Kt / n / C" (plain) or "2 × Io × Kt / n / C" (table).
    std::string formulaText(FormulaStyle style = FormulaStyle::plain) const;
    // The formula with each operand replaced by the given text, in operand order.
    std::string formulaWith(std::span<const std::string_view> operandTexts, FormulaStyle style) const;
};

// Makes a step from a captureless lambda templated on the number type, whose parameters take
// the operands in order:
//   step("n", {"Vor", "Vo", "Vf"}, []<class X>(X Vor, X Vo, X Vf) { return Vor / (Vo + Vf); })
// It is compiled once with StepValue to compute and run once with Symbol to be printed.
template <class F> Step step(std::string_view result, std::vector<std::string_view> operands, F /*formula*/) {
    if constexpr (requires { &F::operator(); }) {
        // A lambda over StepValue alone computes but has no printed form.
        constexpr std::size_t n = detail::FormulaArity<decltype(&F::operator())>::value;
        return Step{
            result, std::move(operands),
            [](const StepValue* v) { return detail::callFormula<F>(v, std::make_index_sequence<n>{}); }, n,
            nullptr};
    } else {
        constexpr std::size_t n = detail::FormulaArity<decltype(&F::template operator()<StepValue>)>::value;
        return Step{
            result, std::move(operands),
            [](const StepValue* v) { return detail::callFormula<F>(v, std::make_index_sequence<n>{}); }, n,
            detail::recordFormula<F>(std::make_index_sequence<n>{}).node()};
    }
}

// The reciprocal of a double, rounded to extended precision, for a division by a constant
// that is carried out as a multiplication. It prints as (1 / divisor).
template <class X> X reciprocal(double divisor) {
    return X(1.0) / X(divisor);
}

// The fixed sequence of steps that one action runs.
struct Chain {
    std::string_view action; // the word that presses it: "design" or "verify"
    std::vector<Step> steps;
};

enum class StopReason {
    unreadable,       // an operand's text is not a number, or its value is beyond the double range
    divisionByZero,   // a non-zero number divided by zero
    invalidOperation, // zero divided by zero
    overflow,         // a result beyond the range of the extended format or of a double
    outsideDomain,    // a function's argument where it has no finite real value: sqrt(-1), log(0)
    otherFailure,     // anything else a step met, such as memory running out
};

// The words for a reason: "unreadable text", "division by zero", "zero divided by zero",
// "overflow", "argument outside the function's domain", "failure". A stop's message names an unreadable text
// itself.
std::string_view reasonName(StopReason reason);

// "the text '5V' of Vo is not a valid floating point value": an unreadable text named with the
// field that holds it.
std::string unreadableTextMessage(std::string_view text, std::string_view holder);

// A calculation that ended early, as every output names it: the action that ran it, the result
// it was computing, why, and for an unreadable text the field that holds it and the text itself.
struct Stop {
    std::string_view action; // "design", "verify", "choose", "build"
    std::string_view field;  // the failing step's result: a field of the page or a build quantity
    StopReason reason = StopReason::otherFailure;
    std::string message;      // "division by zero", "'abc' is not a valid floating point value"
    std::string_view operand; // for an unreadable text: the field that holds it; else empty
    std::string text;         // for an unreadable text: the text as read

    // The message with the field of an unreadable text named (unreadableTextMessage); for
    // another reason, or without an operand, the message itself.
    std::string messageNamingOperand() const;
    // "choose stopped at zLp: no inductance can be chosen from Lp", the message as
    // messageNamingOperand gives it.
    std::string sentence() const;
};

struct ChainOutcome {
    std::vector<FieldId> written; // result fields written, in order
    std::optional<Stop> stop;
    bool completed() const { return !stop.has_value(); }
};

class PageSpec;

// Told of each step of a chain before the step reads its operands, so that the texts it is
// about to read can be seen as they are.
class ChainObserver {
  public:
    virtual ~ChainObserver() = default;
    virtual void beforeStep(std::size_t step) = 0;
};

// A chain whose field names have been resolved against its page.
class ResolvedChain {
  public:
    ResolvedChain(const PageSpec& page, const Chain& chain);

    // Runs the steps in order. A failing step writes nothing and ends the chain silently;
    // the results of the steps before it stay. Every operand, earlier results included, is
    // read from its field's text when its step starts.
    ChainOutcome run(FieldTexts& fields, DecimalSymbol symbol, ChainObserver* observer = nullptr) const;

    // Computes one step from the texts the fields hold now and writes nothing: the double it
    // would write, or why it would stop (named with the chain's word and the page's names).
    struct Evaluation {
        double value = 0.0;
        std::optional<Stop> stop;
    };
    Evaluation evaluate(std::size_t step, const FieldTexts& fields, DecimalSymbol symbol) const;

    const Chain& chain() const { return *chain_; }
    std::size_t size() const { return steps_.size(); }
    // Result fields of the steps, in order.
    const std::vector<FieldId>& results() const { return results_; }
    // Operand fields of a step, in the order its formula takes them.
    const std::vector<FieldId>& operands(std::size_t step) const { return steps_[step].operands; }
    // The step that writes a field, if this chain writes it.
    std::optional<std::size_t> stepWriting(FieldId field) const;

  private:
    // The same with the caller's operand buffer (room for every operand) and scratch text.
    Evaluation evaluate(std::size_t step, const FieldTexts& fields, DecimalSymbol symbol, StepValue* operands,
                        std::string& scratch) const;

    struct ResolvedStep {
        FieldId result;
        std::vector<FieldId> operands;
        Formula formula;
    };
    const Chain* chain_;
    std::vector<ResolvedStep> steps_;
    std::vector<FieldId> results_;
};

} // namespace varnesk
