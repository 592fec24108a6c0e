#pragma once

#include "explain.h"
#include "fieldarray.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::cli {

// One ITEM of the command line: set a field's text, or press a button.
struct Action {
    enum class Kind { setText, clear, chain, choose };
    Kind kind = Kind::clear;
    FieldId field = 0;                    // setText
    std::string text;                     // setText, valid UTF-8
    const ResolvedChain* chain = nullptr; // chain
};

// A chain that ended early, as the outputs name it.
struct Stop {
    std::string_view action;  // "design", "verify", "choose"
    std::string_view field;   // the failing step's result field
    std::string message;      // "division by zero", "'abc' is not a valid floating point value"
    std::string_view operand; // for an unreadable text: the field that holds it; else empty
};

// What a run of actions leaves beside the texts, for the checks and the explanations.
class ActionTrace {
  public:
    ActionTrace(const PageSpec& page, bool explain)
        : computed_(page.fields.size(), false), explain_(explain) {}

    // Whether a result field holds a value that this run computed or typed; a result that
    // nothing wrote shows only its starting "0", and checks skip it.
    bool computed(FieldId field) const { return computed_[field]; }
    void setComputed(FieldId field, bool computed) { computed_[field] = computed; }
    void reset() {
        computed_.assign(computed_.size(), false);
        explanations.clear();
    }

    bool explain() const { return explain_; }
    std::vector<StepExplanation> explanations; // with explain: every step run, in order

  private:
    std::vector<bool> computed_;
    bool explain_;
};

// The words that press the page's buttons: "clear", then one per chain, then "choose".
std::vector<std::string_view> actionWords(const PageSpec& page);

// Reads "NAME=TEXT" (split at the first '=') or a word; throws UsageError for an unknown
// field or word. Without allowSetText only words are accepted.
Action parseItem(const PageSpec& page, std::string_view item, bool allowSetText = true);

// Carries out one action on the texts; a chain that stops adds its stop. With a trace, notes
// which results were computed and, when it explains, each step run.
void runAction(const PageSpec& page, FieldArray& texts, const Action& action, DecimalSymbol symbol,
               std::vector<Stop>& stops, ActionTrace* trace = nullptr);

// "design:Ipeak division by zero", several joined by "; ".
std::string describeStops(const std::vector<Stop>& stops);

} // namespace varnesk::cli
