#pragma once

#include "fieldarray.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::cli {

// One ITEM of the command line: set a field's text, or press a button.
struct Action {
    enum class Kind { setText, clear, chain };
    Kind kind = Kind::clear;
    FieldId field = 0;                    // setText
    std::string text;                     // setText, valid UTF-8
    const ResolvedChain* chain = nullptr; // chain
};

// A chain that ended early, as the outputs name it.
struct Stop {
    std::string_view action;  // "design", "verify"
    std::string_view field;   // the failing step's result field
    std::string message;      // "division by zero", "'abc' is not a valid floating point value"
    std::string_view operand; // for an unreadable text: the field that holds it; else empty
};

// The names of the page's fields, in panel order.
std::vector<std::string_view> fieldNames(const PageSpec& page);

// The words that press the page's buttons: "clear", then one per chain.
std::vector<std::string_view> actionWords(const PageSpec& page);

// Reads "NAME=TEXT" (split at the first '=') or a word; throws UsageError for an unknown
// field or word. Without allowSetText only words are accepted.
Action parseItem(const PageSpec& page, std::string_view item, bool allowSetText = true);

// Carries out one action on the texts; a chain that stops adds its stop.
void runAction(const PageSpec& page, FieldArray& texts, const Action& action, DecimalSymbol symbol,
               std::vector<Stop>& stops);

// "design:Ipeak division by zero", several joined by "; ".
std::string describeStops(const std::vector<Stop>& stops);

} // namespace varnesk::cli
