#pragma once

#include "model/chain.h"
#include "model/page.h"

#include <string>
#include <vector>

namespace varnesk {

// The texts of a page's fields in a plain array, indexed by FieldId. Each text's reading as a
// number is kept until the text changes: a design reads most texts several times (each
// result by the steps after it and by the checks), and reading is most of a design's work.
class FieldArray final : public FieldTexts {
  public:
    explicit FieldArray(const PageSpec& page)
        : FieldTexts(true), texts_(page.fields.size()), readings_(page.fields.size()) {}

    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string& /*scratch*/) const override {
        return texts_[field];
    }
    void setText(FieldId field, std::string_view text) override {
        texts_[field].assign(text);
        readings_[field].known = false;
    }
    ReadResult keptReading(FieldId field, DecimalSymbol symbol) const override {
        Reading& r = readings_[field];
        if (!r.known || r.symbol != symbol.codePoint()) {
            r.result = parseNumber(texts_[field], symbol);
            r.symbol = symbol.codePoint();
            r.known = true;
        }
        return r.result;
    }

    const std::string& operator[](FieldId field) const { return texts_[field]; }
    const std::vector<std::string>& texts() const { return texts_; }

    // Copies the texts of another array of the same page and what they read as, keeping this
    // one's buffers. Reads nothing of `other` but its members: arrays on several threads may
    // copy one array at once.
    void assignFrom(const FieldArray& other) {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            texts_[i].assign(other.texts_[i]);
        readings_ = other.readings_;
    }
    // Reads every text now, so that copies start with their readings known.
    void readAll(DecimalSymbol symbol) const {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            keptReading(static_cast<FieldId>(i), symbol);
    }

  private:
    struct Reading {
        ReadResult result;
        char32_t symbol = 0; // the decimal symbol it was read with
        bool known = false;
    };
    std::vector<std::string> texts_;
    mutable std::vector<Reading> readings_;
};

} // namespace varnesk
