/*
 * Runs a page's calculation steps in order, each one reading its operands from field texts,
 * applying a formula and writing the result back as text for later steps to read. Field names are
 * turned into ids once, when a ResolvedChain is constructed, so a run does no lookup by name. The
 * first step that fails ends the run; the outcome then carries the stop, and the fields written
 * before it keep their new texts.
 */
#include "chain.h"

#include "numbertext.h"
#include "page.h"

#include <stdexcept>
#include <string>

namespace varnesk {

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
    case StopReason::otherFailure:
        break;
    }
    return "failure";
}

namespace {

StopReason toReason(ArithmeticFault fault) {
    switch (fault) {
    case ArithmeticFault::divisionByZero:
        return StopReason::divisionByZero;
    case ArithmeticFault::invalidOperation:
        return StopReason::invalidOperation;
    case ArithmeticFault::overflow:
        break;
    }
    return StopReason::overflow;
}

// At most this many operands per step; no formula comes near it.
constexpr std::size_t maxOperands = 16;

} // namespace

// Keeps a pointer to the chain, so the chain must outlive this object. A step whose operand count
// differs from its formula's arity throws here, because run() hands the formula a bare array
// without a count.
ResolvedChain::ResolvedChain(const PageSpec& page, const Chain& chain) : chain_(&chain) {
    for (const Step& s : chain.steps) {
        if (s.operands.size() != s.arity)
            throw std::logic_error("step " + std::string(s.result) + " of " + std::string(chain.action) +
                                   " names " + std::to_string(s.operands.size()) +
                                   " operands for a formula of " + std::to_string(s.arity));
        // run() copies operands into a fixed array of maxOperands, so 16 operands fit and a
        // seventeenth would be written past its end.
        if (s.operands.size() > maxOperands)
            throw std::logic_error("step " + std::string(s.result) + " has too many operands");
        ResolvedStep r{page.id(s.result), {}, s.formula};
        for (std::string_view op : s.operands)
            r.operands.push_back(page.id(op));
        results_.push_back(r.result);
        steps_.push_back(std::move(r));
    }
}

ChainOutcome ResolvedChain::run(FieldTexts& fields, DecimalSymbol symbol) const {
    ChainOutcome outcome;
    outcome.written.reserve(steps_.size());
    StepValue operands[maxOperands];
    std::string scratch;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const ResolvedStep& s = steps_[i];
        auto stop = [&](StopReason reason, std::string message, std::optional<FieldId> operand = {}) {
            outcome.stop = ChainStop{i, s.result, reason, std::move(message), operand};
        };
        // All reads come first: an unreadable operand fails the step before any arithmetic.
        bool readable = true;
        for (std::size_t k = 0; k < s.operands.size(); ++k) {
            const std::string_view text = fields.textView(s.operands[k], scratch);
            const ReadResult r = parseNumber(text, symbol);
            if (r.status != ReadStatus::ok) {
                stop(StopReason::unreadable, invalidNumberMessage(text), s.operands[k]);
                readable = false;
                break;
            }
            operands[k] = StepValue(r.value);
        }
        if (!readable)
            break;
        double value = 0.0;
        try {
            const StepValue result = s.formula(operands);
            // A fault carried in the result is thrown here so that it takes the same path as one
            // thrown inside the formula.
            if (result.failed())
                throw ArithmeticError{result.fault()};
            value = result.value().toDouble();
        } catch (const ArithmeticError& e) {
            const StopReason reason = toReason(e.fault);
            stop(reason, std::string(reasonName(reason)));
            break;
        } catch (const std::exception& e) {
            // Anything else a step meets ends the chain the same silent way.
            stop(StopReason::otherFailure, e.what());
            break;
        }
        // Later steps parse this text, not the double, so they compute with the value as it was
        // formatted.
        fields.setText(s.result, formatNumber(value, symbol).view());
        outcome.written.push_back(s.result);
    }
    return outcome;
}

} // namespace varnesk
