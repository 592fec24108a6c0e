// The build sheet: one design built on one core, and the search for the smallest core that fits
// over the whole core catalogue (design, choose, verify and build on each core tried); the same
// with and without the loss and temperature estimate, the estimate on its own, and the build
// checked in the circuit simulator.

#include "catalogue/buildcatalogue.h"
#include "design/coresearch.h"
#include "model/page.h"
#include "number/numbertext.h"
#include "physics/losses.h"
#if VARNESK_WITH_SIMULATION
#include "simulation/simulation.h"
#endif

#include <benchmark/benchmark.h>

#include <stdexcept>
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
    for (const auto& [name, text] : {std::pair{"Vo", "5"},
                                     {"Io", "2"},
                                     {"Iocp", "2.5"},
                                     {"Vovp", "6"},
                                     {"Vf", "0.45"},
                                     {"ef", "82"},
                                     {"Vor", "90"},
                                     {"f", "65"},
                                     {"Bmax", "3000"},
                                     {"Krf", "0.6"}})
        t.set(name, text);
    return t;
}

// A material that is not in the catalogue leaves the losses out of the build.
BuildSettings lossSettings(bool withLosses, double ambient = 40) {
    BuildSettings settings;
    settings.material = withLosses ? "N87" : "no such material";
    settings.ambient = ambient;
    return settings;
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

// Every core of the catalogue, as when none fits, without (0) and with (1) losses.
void BM_EveryCore(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const Texts start = charger();
    const BuildSettings settings = lossSettings(state.range(0) != 0);
    for (auto _ : state) {
        CoreSearch s = searchCores(catalogues.cores, [&](const CoreShape& c) {
            designOnCore(ssrPage(), start, DecimalSymbol(), c, catalogues.wires, settings, {});
            return std::vector<FailureReason>{{"keep going", "keep going"}};
        });
        benchmark::DoNotOptimize(s);
    }
    state.counters["cores"] = static_cast<double>(catalogues.cores.size());
}
BENCHMARK(BM_EveryCore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The charger built on one core, without (0) and with (1) its losses and hot spot.
void BM_BuildWithLosses(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const Texts start = charger();
    const CoreShape& core = *findCore(catalogues.cores, "EPC 25");
    const BuildSettings settings = lossSettings(state.range(0) != 0);
    int rounds = 0;
    for (auto _ : state) {
        CoreTrial t = designOnCore(ssrPage(), start, DecimalSymbol(), core, catalogues.wires, settings, {});
        rounds = t.sheet.losses ? t.sheet.losses->rounds : 0;
        benchmark::DoNotOptimize(t);
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_BuildWithLosses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The estimate alone: the harmonics of the three currents, then the temperature loop with the
// core loss and each winding's Dowell sum over 100 harmonics in every round.
void BM_LossEstimate(benchmark::State& state) {
    const losses::Material& m = *findMaterial(programBuildCatalogues().materials, "N87");
    const std::vector<losses::WindingGeometry> geometry = {
        {83, 44.9, 1, 0.224, 38, 3, 10.2}, {5, 44.9, 3, 0.56, 5, 1, 10.2}, {13, 44.9, 1, 0.1, 81, 1, 10.2}};
    int rounds = 0;
    for (auto _ : state) {
        const std::vector<losses::Harmonics> currents = {
            losses::fourierSeries(losses::primaryCurrent(0.456, 0.433, 0.107), losses::harmonicCount),
            losses::fourierSeries(losses::secondaryCurrent(0.456, 0.544, 7.19, 1.77), losses::harmonicCount),
            losses::fourierSeries(losses::steadyCurrent(0.003), losses::harmonicCount),
        };
        const losses::ThermalResult r =
            losses::settleTemperature(40, losses::thermalResistance(2750), [&](double celsius) {
                losses::LossAt at;
                at.core = losses::coreLossDensity(m, 0.197, 65000, 0.456, 0.544, celsius) * 2750e-9;
                for (std::size_t k = 0; k < geometry.size(); ++k)
                    at.windings.push_back(losses::windingLoss(geometry[k], currents[k], 65000, celsius));
                return at;
            });
        rounds = r.rounds;
        benchmark::DoNotOptimize(r);
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_LossEstimate)->Unit(benchmark::kMicrosecond);

// --core auto as the command line runs it: from the smallest core up to the first that passes,
// without (0) and with (1) losses; at 40 °C, and at 125 °C where cores that fit but run too hot
// are passed over as well.
void BM_AutoCoreWithLosses(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const Texts start = charger();
    const BuildSettings settings = lossSettings(state.range(0) != 0, static_cast<double>(state.range(1)));
    std::size_t tried = 0;
    for (auto _ : state) {
        CoreSearch s = searchCores(catalogues.cores, [&](const CoreShape& c) {
            return designOnCore(ssrPage(), start, DecimalSymbol(), c, catalogues.wires, settings, {})
                .failures;
        });
        tried = s.tried.size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["tried"] = static_cast<double>(tried);
}
BENCHMARK(BM_AutoCoreWithLosses)->Args({0, 40})->Args({1, 40})->Args({1, 125})->Unit(benchmark::kMillisecond);

#if VARNESK_WITH_SIMULATION
// The item simulate on the charger built on the EPC 25 --core auto chooses: both operating points
// run in ngspice's shared library and measured (aim: under one second of wall time).
void BM_SimulateCharger(benchmark::State& state) {
    const BuildCatalogues& catalogues = programBuildCatalogues();
    const CoreTrial trial = designOnCore(ssrPage(), charger(), DecimalSymbol(),
                                         *findCore(catalogues.cores, "EPC 25"), catalogues.wires, {}, {});
    for (auto _ : state) {
        SimulationOutcome o = simulateBuild(trial.sheet, BuildSettings(), DecimalSymbol());
        if (o.failure)
            throw std::runtime_error(*o.failure);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_SimulateCharger)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
