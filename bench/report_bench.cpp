// One design report, its reflected-voltage sweep included, for a design after
// `design choose verify`; and the sweep alone. Goal: a report well under 100 ms.

#include "design/sweep.h"
#include "designreport.h"

#include <benchmark/benchmark.h>

namespace varnesk {
namespace {

class Texts final : public FieldTexts {
  public:
    explicit Texts(const PageSpec& page) : texts_(page.fields.size()) { resetToDefaults(page, *this, {}); }
    std::string text(FieldId field) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }

  private:
    std::vector<std::string> texts_;
};

const PageSpec& pageOf(const benchmark::State& state) {
    return state.range(0) == 0 ? psrPage() : ssrPage();
}

void designReport(benchmark::State& state) {
    const PageSpec& page = pageOf(state);
    DesignSession session(page, {});
    session.setExplaining(true);
    for (std::string_view word : {"design", "choose", "verify"})
        session.press(word);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The checks are judged as each report is written.
        const std::string html = report::designReport(report::DesignRecord(session, {}));
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::string(page.key));
}
BENCHMARK(designReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void designSweep(benchmark::State& state) {
    const PageSpec& page = pageOf(state);
    const Texts texts(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(sweepDesign(page, texts, {}).x.data());
    state.SetLabel(std::string(page.key));
}
BENCHMARK(designSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace varnesk
