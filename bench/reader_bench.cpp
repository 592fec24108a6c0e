// The readers of a user's files over their size: a design file of N short keys (each reading
// keeps its time linear in N: well under a second for a million keys), and a catalogue of N wire
// rows read a line at a time.

#include "catalogue/table.h"
#include "design/designfile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace varnesk;

// A design file whose fields object holds `keys` short keys: read whole, then refused for its
// first unknown field, as any file of them is.
void BM_DesignFileOfShortKeys(benchmark::State& state) {
    std::string file = R"({"page": "psr", "decimalSymbol": ".", "fields": {)";
    for (long i = 0; i < state.range(0); ++i)
        file.append(i == 0 ? "\"" : ",\"").append(std::to_string(i)).append("\":\"1\"");
    file += "}}";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parseDesign(file));
        } catch (const DesignFileError&) {
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<long>(state.iterations() * file.size()));
}
BENCHMARK(BM_DesignFileOfShortKeys)
    ->RangeMultiplier(8)
    ->Range(1 << 11, 1 << 20)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_WireCatalogueOfRows(benchmark::State& state) {
    std::string table = "wire,insulation,d [mm],od [mm],basis\n";
    for (long i = 0; i < state.range(0); ++i)
        table.append("W").append(std::to_string(i)).append(",grade1,0.5,0.55,a maker's data sheet\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(readTableText(table, "wires.csv"));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<long>(state.iterations() * table.size()));
}
BENCHMARK(BM_WireCatalogueOfRows)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 18)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace
