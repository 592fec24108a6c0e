#pragma once

// One build's run over its sheet's texts.

#include "model/explain.h"
#include "number/numbertext.h"
#include "transformer/buildsheet.h"
#include "transformer/sheetquantities.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk::sheet {

// What a build runs and reads over its sheet: the chains it runs, whose explanations and stop go to
// the sheet it builds, and the quantities it reads and writes by name. Its members are inline, so
// that a build's many reads and writes cost what the texts cost.
class SheetRun {
  public:
    SheetRun(const PageSpec& sheet, SheetTexts& texts, std::vector<bool>& written, DecimalSymbol symbol,
             BuildSheet& out)
        : sheet_(sheet), texts_(texts), written_(written), symbol_(symbol), out_(out) {}

    BuildSheet& out() const { return out_; }
    const SheetTexts& texts() const { return texts_; }
    std::string text(std::string_view name) const { return texts_.text(sheet_.id(name)); }

    void set(std::string_view name, double value) const {
        texts_.setText(sheet_.id(name), writeNumber(value, symbol_));
    }
    // Runs a chain with its explanations; whether every step ran.
    bool run(const ResolvedChain& chain) const {
        const ChainOutcome o = runExplained(chain, texts_, symbol_, out_.explanations);
        for (FieldId id : o.written)
            written_[id] = true;
        if (o.stop)
            out_.stop = o.stop;
        return o.completed();
    }
    double read(std::string_view name) const {
        const ReadResult r = parseNumber(texts_.text(sheet_.id(name)), symbol_);
        return r.status == ReadStatus::ok ? r.value : 0.0;
    }
    // A number the estimate computed, written as the sheet's; one past the double range as "inf".
    void show(std::string_view name, double value) const {
        if (std::isfinite(value))
            set(name, value);
        else
            texts_.setText(sheet_.id(name), "inf");
        written_[sheet_.id(name)] = true;
    }
    // A quantity set by the build that the checks judge as written.
    void markWritten(std::string_view name) const { written_[sheet_.id(name)] = true; }

  private:
    const PageSpec& sheet_;
    SheetTexts& texts_;
    std::vector<bool>& written_;
    DecimalSymbol symbol_;
    BuildSheet& out_;
};

} // namespace varnesk::sheet
