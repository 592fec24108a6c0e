// The number-text conversions against the C library's: writeNumber against
// snprintf("%.17e") of the same doubles, parseNumber against strtod of the same texts.

#include "number/numbertext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace varnesk;

// Doubles of every size a chain shows, most with all 15 digits in use.
const std::vector<double>& sampleValues() {
    // Built on first use and then shared. The fixed seed gives a program the same sample on every
    // run, so the benchmarks compare like with like.
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-8, 17);
        std::vector<double> v;
        // Odd positions are negative. Magnitudes run from 1e-8 to about 1e18, as the mantissa lies
        // between 1 and 10 and the exponent between -8 and 17.
        for (int i = 0; i < 1024; ++i)
            v.push_back((i % 2 ? -1 : 1) * mantissa(rng) * std::pow(10.0, exponent(rng)));
        return v;
    }();
    return values;
}

// Their texts, and the short texts a user types.
const std::vector<std::string>& sampleTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (double v : sampleValues())
            t.push_back(writeNumber(v, DecimalSymbol()));
        const char* typed[] = {"90",  "264",  "26.5", "0.45", "85",   "44",
                               "0.1", "3300", "35",   "0.75", "4.05", "0.9"};
        // Eight rounds of the 12 typed texts add 96 to the 1024 written ones, 1120 in all.
        for (int i = 0; i < 8; ++i)
            for (const char* s : typed)
                t.emplace_back(s);
        return t;
    }();
    return texts;
}

// Created once and kept for the life of the process, so later calls cost no more than a lookup. It
// fixes the decimal point as a dot whatever the environment says.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

void writeNumberSample(benchmark::State& state) {
    const auto& values = sampleValues();
    for (auto _ : state)
        for (double v : values) {
            std::string s = writeNumber(v, DecimalSymbol());
            benchmark::DoNotOptimize(s);
        }
    // One iteration converts the complete sample, so items count single conversions: 1024 per
    // iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void snprintfSample(benchmark::State& state) {
    const auto& values = sampleValues();
    // snprintf takes no locale argument, so the calling thread's locale is switched before the
    // timed loop and restored after it.
    const locale_t old = uselocale(cLocale());
    // Large enough for this format: sign, digit, point, 17 decimals, a three-digit exponent and
    // the terminator need 26 characters.
    char buffer[40];
    for (auto _ : state)
        for (double v : values) {
            std::snprintf(buffer, sizeof buffer, "%.17e", v);
            benchmark::DoNotOptimize(buffer);
        }
    uselocale(old);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void parseNumberSample(benchmark::State& state) {
    const auto& texts = sampleTexts();
    for (auto _ : state)
        for (const std::string& t : texts) {
            ReadResult r = parseNumber(t, DecimalSymbol());
            benchmark::DoNotOptimize(r);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

// Unlike snprintf, strtod_l is handed its locale directly, so the thread's own stays untouched.
void strtodSample(benchmark::State& state) {
    const auto& texts = sampleTexts();
    for (auto _ : state)
        for (const std::string& t : texts) {
            double d = strtod_l(t.c_str(), nullptr, cLocale());
            benchmark::DoNotOptimize(d);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

// The text is built before timing starts. Its decimals cycle through 3, 0, 7, 4, 1, 8, 5, 2, 9, 6,
// so the value begins 0.3074 and the digits never settle into a run of one character.
void parseTenMegabytes(benchmark::State& state) {
    std::string text = "0.";
    for (std::size_t i = 0; i < 10'000'000; ++i)
        text += static_cast<char>('0' + (i * 7 + 3) % 10);
    for (auto _ : state) {
        ReadResult r = parseNumber(text, DecimalSymbol());
        benchmark::DoNotOptimize(r);
    }
    // Counted in bytes because the single text is the whole load: 10,000,002 per iteration, with
    // the leading "0." included.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(writeNumberSample);
BENCHMARK(snprintfSample);
BENCHMARK(parseNumberSample);
BENCHMARK(strtodSample);
BENCHMARK(parseTenMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
