#pragma once

#include "model/chain.h"
#include "model/page.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// The texts of a page held apart from the ones given, for running a chain on a copy.
class TextCopy final : public FieldTexts {
  public:
    TextCopy(const PageSpec& page, const FieldTexts& from) {
        texts_.reserve(page.fields.size());
        for (std::size_t i = 0; i < page.fields.size(); ++i)
            texts_.push_back(from.text(static_cast<FieldId>(i)));
    }
    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string& /*scratch*/) const override {
        return texts_[field];
    }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }
    std::vector<std::string> take() { return std::move(texts_); }

  private:
    std::vector<std::string> texts_;
};

} // namespace varnesk
