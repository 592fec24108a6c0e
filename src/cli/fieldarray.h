#pragma once

#include "chain.h"
#include "page.h"

#include <string>
#include <vector>

namespace varnesk::cli {

// The texts of a page's fields in a plain array, indexed by FieldId.
class FieldArray final : public FieldTexts {
  public:
    explicit FieldArray(const PageSpec& page) : texts_(page.fields.size()) {}

    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string&) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }

    const std::string& operator[](FieldId field) const { return texts_[field]; }
    const std::vector<std::string>& texts() const { return texts_; }
    // Copies the texts of another array of the same page, keeping this one's buffers.
    void assignFrom(const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts_.size(); ++i)
            texts_[i].assign(texts[i]);
    }

  private:
    std::vector<std::string> texts_;
};

} // namespace varnesk::cli
