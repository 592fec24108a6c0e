#pragma once

#include "model/bilingual.h"
#include "model/buildrecipe.h"
#include "model/chain.h"
#include "model/checks.h"
#include "model/choose.h"
#include "model/reportplan.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace varnesk {

enum class FieldKind {
    input,          // white, editable
    result,         // aqua, read-only; written by the chains and the clear button
    editableResult, // aqua, but the user may type into it
};

// The four columns of number fields: the input panel, the result panel and the two columns
// of the verification panel.
enum class Area { panel1, panel2, panel4Left, panel4Right };

// One number field: its texts, its kind, and its row in one of the four columns.
struct FieldSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view unit; // empty: the row has no unit label
    std::string_view defaultText;
    FieldKind kind = FieldKind::input;
    Area area = Area::panel1;
    int row = 1;
    std::string_view quantity;       // what the number means
    std::string_view englishCaption; // the caption on the English page, same symbol in brackets
    std::string_view placeholder;    // greyed hint shown while the text is empty
    std::string_view superscript;    // raised after the unit: the "2" of mm²

    constexpr Bilingual bilingual() const { return {caption, englishCaption}; }
};

// A calculator page's model, described once, as data: the command-line tool, the report, the
// window and the tests run its chains and judge its checks over it. How its form is drawn is
// the page's form layout (formlayout.h), which only the window reads.
class PageSpec {
  public:
    std::string_view key;                    // "psr", "ssr"
    std::string_view title;                  // tab caption, "PSR"
    std::vector<FieldSpec> fields;           // in panel order: Panel1, Panel2, Panel4 left, Panel4 right
    std::vector<std::string_view> clearList; // written "0" by the clear button, in this order
    std::vector<Chain> chains;               // the design chain, then the verification chain
    std::vector<CheckSpec> checks;           // judged on the final texts; they write nothing
    PartsRule chooseParts = nullptr;         // fills the verification panel's parts from the design
    BuildRecipeSource buildRecipe = nullptr; // what the transformer build reads and computes first
    ReportPlan report;                       // what the design report plots

    // Checks the model (unique names, every name it uses exists, each chain writes only result
    // fields) and resolves its chains; throws std::logic_error on a fault.
    void finish();

    std::optional<FieldId> find(std::string_view name) const;
    FieldId id(std::string_view name) const; // throws std::out_of_range for an unknown name
    const FieldSpec& field(FieldId id) const { return fields[id]; }

    // The chain a word presses ("design", "verify"), or null.
    const ResolvedChain* chain(std::string_view action) const;
    const std::vector<ResolvedChain>& resolvedChains() const { return resolved_; }
    const std::vector<FieldId>& clearIds() const { return clearIds_; }

  private:
    std::vector<ResolvedChain> resolved_;
    std::vector<FieldId> clearIds_;
};

// The clear operation: "0" into each field of the clear list, in order.
void clearPage(const PageSpec& page, FieldTexts& fields);

// Sets every field to its default text, written in the notation of the decimal symbol.
void resetToDefaults(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol);

const PageSpec& psrPage();
const PageSpec& ssrPage();
// The pages of the program (pages.cpp lists them), in tab order: "psr", "ssr", then any that a
// program registers of its own.
std::span<const PageSpec* const> allPages();
const PageSpec* findPage(std::string_view key);

} // namespace varnesk
