/*
 * Resolves the field names of a chain to ids once, then runs its steps over the texts of a page's
 * fields. Each step parses its operands from text, computes in extended precision and has its
 * result written back as text, which later steps read again. The first failure becomes a Stop that
 * carries the action, the result field and the reason, and ends the run with earlier results kept.
 * The page's fields are the only channel between steps, so step order decides which values a
 * formula sees.
 */
#include "model/chain.h"

#include "model/page.h"
#include "number/numbertext.h"

#include <stdexcept>
#include <string>

namespace varnesk {

// There is no default label, so a compiler can warn when a new reason is left out. otherFailure
// leaves the switch for the general word at the end.
std::string_view reasonName(StopReason reason) {
    switch (reason) {
    case StopReason::unreadable:
        return "unreadable text";
    case StopReason::divisionByZero:
        return "division by zero";
    case StopReason::invalidOperation:
        return "zero divided by zero";
    case StopReason::overflow:
        return "overflow";
    case StopReason::outsideDomain:
        return "argument outside the function's domain";
    case StopReason::otherFailure:
        break;
    }
    return "failure";
}

std::string unreadableTextMessage(std::string_view text, std::string_view holder) {
    std::string out = "the text ";
    // The message of the text alone, "'TEXT' is not a valid floating point value", with the
    // holder named after the quoted text.
    const std::string alone = invalidNumberMessage(text);
    // The two extra characters are the quotes: for 5V the length is 4, which covers '5V' with its
    // quotes. This relies on invalidNumberMessage starting with the unaltered text in single
    // quotes.
    const std::size_t quoted = text.size() + 2;
    out.append(alone, 0, quoted).append(" of ").append(holder).append(alone, quoted);
    return out;
}

// Uses the text saved in the stop, not the field's present text, which may have changed since.
std::string Stop::messageNamingOperand() const {
    if (reason != StopReason::unreadable || operand.empty())
        return message;
    return unreadableTextMessage(text, operand);
}

std::string Stop::sentence() const {
    std::string out(action);
    out.append(" stopped at ").append(field).append(": ");
    return out.append(messageNamingOperand());
}

namespace {

// Overflow leaves the switch and shares the final return, which also catches a value outside the
// enum.
StopReason toReason(ArithmeticFault fault) {
    switch (fault) {
    case ArithmeticFault::divisionByZero:
        return StopReason::divisionByZero;
    case ArithmeticFault::invalidOperation:
        return StopReason::invalidOperation;
    case ArithmeticFault::outsideDomain:
        return StopReason::outsideDomain;
    case ArithmeticFault::overflow:
        break;
    }
    return StopReason::overflow;
}

// At most this many operands per step; no formula comes near it.
constexpr std::size_t maxOperands = 16;

} // namespace

// Keeps a pointer to the chain, so the chain must outlive this object. Names are looked up here
// once, and each run then works with ids alone.
ResolvedChain::ResolvedChain(const PageSpec& page, const Chain& chain) : chain_(&chain) {
    for (const Step& s : chain.steps) {
        // The formula reads exactly arity entries of the operand buffer, so a shorter list would
        // make it use values left by an earlier step.
        if (s.operands.size() != s.arity)
            throw std::logic_error("step " + std::string(s.result) + " of " + std::string(chain.action) +
                                   " names " + std::to_string(s.operands.size()) +
                                   " operands for a formula of " + std::to_string(s.arity));
        // The buffers in evaluate and run have a fixed size, and this check keeps the operand
        // reads within them.
        if (s.operands.size() > maxOperands)
            throw std::logic_error("step " + std::string(s.result) + " has too many operands");
        ResolvedStep r{page.id(s.result), {}, s.formula};
        for (std::string_view op : s.operands)
            r.operands.push_back(page.id(op));
        // Grows in step with steps_, so one index means the same step in both and in the chain.
        results_.push_back(r.result);
        steps_.push_back(std::move(r));
    }
}

ResolvedChain::Evaluation ResolvedChain::evaluate(std::size_t step, const FieldTexts& fields,
                                                  DecimalSymbol symbol) const {
    StepValue operands[maxOperands];
    std::string scratch;
    return evaluate(step, fields, symbol, operands, scratch);
}

// The caller provides room for maxOperands values. run passes the same buffer and scratch string
// to each step, which saves allocating them again.
ResolvedChain::Evaluation ResolvedChain::evaluate(std::size_t step, const FieldTexts& fields,
                                                  DecimalSymbol symbol, StepValue* operands,
                                                  std::string& scratch) const {
    const std::size_t i = step;
    Evaluation e;
    const ResolvedStep& s = steps_[i];
    // A stop names the fields by the step's own names, the page's names that it was resolved by.
    const Step& named = chain_->steps[i];
    // Returns the evaluation with its value still 0. The text is copied because its view may point
    // into scratch, which the next read overwrites; the names stay views into the chain.
    auto stop = [&](StopReason reason, std::string message, std::string_view operand = {},
                    std::string_view text = {}) {
        e.stop = Stop{chain_->action, named.result, reason, std::move(message), operand, std::string(text)};
        return e;
    };
    // All reads come first: an unreadable operand fails the step before any arithmetic.
    for (std::size_t k = 0; k < s.operands.size(); ++k) {
        const ReadResult r = fields.readText(s.operands[k], symbol, scratch);
        if (r.status != ReadStatus::ok) {
            // Fetched again because a store that keeps readings answers readText without filling
            // scratch.
            const std::string_view text = fields.textView(s.operands[k], scratch);
            return stop(StopReason::unreadable, invalidNumberMessage(text), named.operands[k], text);
        }
        operands[k] = StepValue(r.value);
    }
    try {
        const StepValue result = s.formula(operands);
        // A formula carries its fault inside the value instead of throwing, so it is thrown here
        // to share the handler below.
        if (result.failed())
            throw ArithmeticError{result.fault()};
        e.value = result.value().toDouble();
    } catch (const ArithmeticError& error) {
        const StopReason reason = toReason(error.fault);
        return stop(reason, std::string(reasonName(reason)));
    } catch (const std::exception& error) {
        // Anything else a step meets ends the chain the same silent way.
        return stop(StopReason::otherFailure, error.what());
    }
    return e;
}

// If the second of three steps fails, written holds one id, the second result field keeps its old
// text and the third step never starts.
ChainOutcome ResolvedChain::run(FieldTexts& fields, DecimalSymbol symbol, ChainObserver* observer) const {
    ChainOutcome outcome;
    outcome.written.reserve(steps_.size());
    StepValue operands[maxOperands];
    std::string scratch;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        // Comes before evaluate, so the observer sees the texts the step will read.
        if (observer)
            observer->beforeStep(i);
        Evaluation e = evaluate(i, fields, symbol, operands, scratch);
        if (e.stop) {
            outcome.stop = std::move(e.stop);
            break;
        }
        const FieldId result = steps_[i].result;
        // Formatted with the same decimal symbol that later steps parse with. They see only the
        // digits written here, not the full extended result.
        fields.setText(result, formatNumber(e.value, symbol).view());
        outcome.written.push_back(result);
    }
    return outcome;
}

// Gives the first match if several steps write the field. The index fits evaluate and operands.
std::optional<std::size_t> ResolvedChain::stepWriting(FieldId field) const {
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (results_[i] == field)
            return i;
    return std::nullopt;
}

// A step made from a lambda over StepValue alone has no recorded formula and gives an empty
// string.
std::string Step::formulaText(FormulaStyle style) const {
    if (!printed)
        return {};
    return printFormula(*printed, operands, style);
}

// Needs one text per operand in the step's order, because the recorded formula refers to operands
// by position.
std::string Step::formulaWith(std::span<const std::string_view> operandTexts, FormulaStyle style) const {
    if (!printed)
        return {};
    return printFormula(*printed, operandTexts, style, true);
}

} // namespace varnesk
