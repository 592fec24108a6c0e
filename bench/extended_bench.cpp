// One extended operation on each backend: the x87 hardware and its MPFR emulation.

#include "number/extendedmpfr.h"
#include "number/extendedx87.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace varnesk;

// Times a running sum of quotients of neighbouring operands in the extended type given as E. The
// 256 doubles are built once, are all positive, so no divisor is zero, and are converted to E
// before the timed loop.
const std::vector<double>& operands() {
    static const std::vector<double> v = [] {
        std::vector<double> d;
        for (int i = 1; i <= 256; ++i)
            d.push_back(1.0 / i + i * 1e-3);
        return d;
    }();
    return v;
}

template <class E> void divideAndAdd(benchmark::State& state) {
    std::vector<E> x;
    for (double d : operands())
        x.emplace_back(d);
    for (auto _ : state) {
        E sum(0.0);
        // Starting at 1 gives each element a predecessor: 256 operands make 255 quotients, hence
        // 510 operations.
        for (std::size_t i = 1; i < x.size(); ++i)
            sum = sum + x[i] / x[i - 1];
        double r = sum.toDouble();
        benchmark::DoNotOptimize(r);
    }
    // Two operations per element.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * (x.size() - 1)));
}

#if defined(VARNESK_HAVE_X87)
BENCHMARK_TEMPLATE(divideAndAdd, X87Extended);
#endif
BENCHMARK_TEMPLATE(divideAndAdd, MpfrExtended);

} // namespace
