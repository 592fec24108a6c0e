// Choosing parts after a design: an ordinary design whose first turns fit, and inputs for which
// no turns fit, where the search tries all the counts it may (on denormal numbers too). Goal: a
// choice in milliseconds whatever the texts.

#include "model/page.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace varnesk {
namespace {

class Texts final : public FieldTexts {
  public:
    explicit Texts(const PageSpec& page) : texts_(page.fields.size()) { resetToDefaults(page, *this, {}); }
    std::string text(FieldId field) const override { return texts_[field]; }
    std::string_view textView(FieldId field, std::string&) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }

  private:
    std::vector<std::string> texts_;
};

struct Case {
    const char* label;
    const PageSpec& (*page)();
    std::vector<std::pair<const char*, const char*>> inputs; // before the design
    std::vector<std::pair<const char*, const char*>> edits;  // after it
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"psr defaults", psrPage, {}, {}},
        {"ssr defaults", ssrPage, {}, {}},
        {"psr Np=1 after the design", psrPage, {}, {{"Np", "1"}}},
        {"psr Ae=0 Vthoc=1e-320", psrPage, {{"Ae", "0"}, {"Vthoc", "1e-320"}}, {}},
        {"psr Bm=-1 after the design", psrPage, {}, {{"Bm", "-1"}}},
        {"psr Vthoc=1e-320, Bm=-1 after", psrPage, {{"Vthoc", "1e-320"}}, {{"Bm", "-1"}}},
        {"ssr Bmax=-1 after the design", ssrPage, {}, {{"Bmax", "-1"}}},
    };
    return all;
}

void choose(benchmark::State& state) {
    const Case& c = cases()[static_cast<std::size_t>(state.range(0))];
    const PageSpec& page = c.page();
    Texts designed(page);
    for (const auto& [name, text] : c.inputs)
        designed.setText(page.id(name), text);
    page.chain("design")->run(designed, {});
    for (const auto& [name, text] : c.edits)
        designed.setText(page.id(name), text);
    bool stopped = false;
    for (auto _ : state) {
        Texts texts = designed;
        stopped = chooseParts(page, texts, {}).stop.has_value();
        benchmark::DoNotOptimize(texts);
    }
    state.SetLabel(std::string(c.label) + (stopped ? ": stops" : ": parts"));
}
BENCHMARK(choose)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace varnesk
