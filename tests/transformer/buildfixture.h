#pragma once
// What the build's tests share: a page's texts without its window, a wide test core with wires of
// exact binary sizes, and the sheet's quantities read back as numbers.

#include "number/numbertext.h"
#include "transformer/buildsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace varnesk::buildfixture {

inline const DecimalSymbol dot = DecimalSymbol::fromText(".");

class PageTexts final : public FieldTexts {
  public:
    explicit PageTexts(const PageSpec& page) : page_(page), texts_(page.fields.size()) {
        resetToDefaults(page, *this, dot);
    }
    std::string text(FieldId field) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }
    void set(const std::map<std::string, std::string>& texts) {
        for (const auto& [name, text] : texts)
            setText(page_.id(name), text);
    }

  private:
    const PageSpec& page_;
    std::vector<std::string> texts_;
};

// A wide bobbin and wires of exact binary sizes, so that fit edges are exact.
inline const CoreShape wideCore{"Test 1", {}, 50, 50, 2500, 50, 2000, "N87", 10, 20, 40, "test"};
inline const std::vector<WireSize> testWires = {{"0.4", "grade2", 0.375, 0.5, ""},
                                                {"T0.4", "tiw", 0.375, 0.5, ""}};

// A 5 V 2 A charger on the ssr page with zNp primary turns, built on the test core.
inline BuildSheet buildCharger(const std::string& zNp, const BuildSettings& settings) {
    PageTexts page(ssrPage());
    page.set({{"Vacmin", "90"},
              {"Vacmax", "265"},
              {"Vo", "5"},
              {"Vf", "0.5"},
              {"zDmax", "0.5"},
              {"f", "54"},
              {"zLp", "2"},
              {"zIpeak", "0.5"},
              {"zNp", zNp},
              {"zNs", "4"},
              {"zNf", "6"},
              {"Io", "2"}});
    return BuildPlan::of(ssrPage()).build(page, dot, wideCore, testWires, settings);
}

inline double value(const BuildSheet& sheet, std::string_view name) {
    for (const auto& [n, text] : sheet.texts)
        if (n == name) {
            const ReadResult r = parseNumber(text, dot);
            EXPECT_EQ(r.status, ReadStatus::ok) << name << " = " << text;
            return r.value;
        }
    ADD_FAILURE() << "no quantity " << name;
    return 0;
}

inline bool fired(const BuildSheet& sheet, std::string_view id) {
    return std::ranges::any_of(sheet.checks, [&](const FiredCheck& f) { return f.id == id; });
}

} // namespace varnesk::buildfixture
