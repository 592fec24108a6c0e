// The build sheet: one design built on one core, and the search for the smallest core that fits
// over the whole core catalogue (design, choose, verify and build on each core tried).

#include "buildcatalogue.h"
#include "coresearch.h"
#include "numbertext.h"
#include "page.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace varnesk;

class Texts final : public FieldTexts {
  public:
    explicit Texts(const PageSpec& page) : page_(page), texts_(page.fields.size()) {
        resetToDefaults(page, *this, DecimalSymbol());
    }
    std::string text(FieldId field) const override { return texts_[field]; }
    void setText(FieldId field, std::string_view text) override { texts_[field].assign(text); }
    void set(std::string_view name, std::string_view text) { setText(page_.id(name), text); }

  private:
    const PageSpec& page_;
    std::vector<std::string> texts_;
};

// The 5 V 2 A charger of the README.
Texts charger() {
    Texts t(ssrPage());
    for (const auto& [name, text] : {std::pair{"Vo", "5"}, {"Io", "2"}, {"Iocp", "2.5"}, {"Vovp", "6"}, {"Vf", "0.45"},
                                     {"ef", "82"}, {"Vor", "90"}, {"f", "65"}, {"Bmax", "3000"}, {"Krf", "0.6"}})
        t.set(name, text);
    return t;
}

void BM_BuildOnOneCore(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const Texts start = charger();
    const CoreShape& core = *findCore(catalogues.cores, "E 25/13/7");
    for (auto _ : state) {
        CoreTrial t = designOnCore(ssrPage(), start, DecimalSymbol(), core, catalogues.wires, {}, {});
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_BuildOnOneCore)->Unit(benchmark::kMicrosecond);

// Every core of the catalogue, as when none fits.
void BM_EveryCore(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const Texts start = charger();
    for (auto _ : state) {
        CoreSearch s = searchCores(catalogues.cores, [&](const CoreShape& c) {
            designOnCore(ssrPage(), start, DecimalSymbol(), c, catalogues.wires, {}, {});
            return std::vector<std::string>{"keep going"};
        });
        benchmark::DoNotOptimize(s);
    }
    state.counters["cores"] = static_cast<double>(catalogues.cores.size());
}
BENCHMARK(BM_EveryCore)->Unit(benchmark::kMillisecond);

} // namespace
