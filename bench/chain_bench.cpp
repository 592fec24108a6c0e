// One click of each chain over in-memory texts, and beside it the floor: the same
// readNumber/writeNumber calls on the same texts with no chain around them.

#include "model/page.h"
#include "number/numbertext.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace varnesk;

// Measures what a chain adds on top of the number conversions it makes. MemoryTexts stands in for
// a page's fields and, while recording is on, logs the texts read and written. conversionsFloor
// runs the chain once with recording on, then times bare parsing and formatting over those logs,
// while chainClick times the complete run. Both take the same page and action, so their figures
// can be set side by side.
class MemoryTexts : public FieldTexts {
  public:
    // The vector is sized first because setText indexes it by field id. The defaults are written
    // through setText too, but recording is still off, so they stay out of the log.
    explicit MemoryTexts(const PageSpec& page) : texts_(page.fields.size()) {
        resetToDefaults(page, *this, DecimalSymbol());
    }
    std::string text(FieldId field) const override {
        if (recording_)
            reads_.push_back(texts_[field]);
        return texts_[field];
    }
    // The view points into texts_, so the scratch string goes unused; the view holds only until
    // that field is written again.
    std::string_view textView(FieldId field, std::string&) const override {
        if (recording_)
            reads_.push_back(texts_[field]);
        return texts_[field];
    }
    void setText(FieldId field, std::string_view text) override {
        if (recording_)
            writes_.emplace_back(text);
        texts_[field].assign(text);
    }
    void record(bool on) { recording_ = on; }
    const std::vector<std::string>& reads() const { return reads_; }
    const std::vector<std::string>& writes() const { return writes_; }

  private:
    std::vector<std::string> texts_;
    bool recording_ = false;
    // Mutable because the const read methods append to it.
    mutable std::vector<std::string> reads_;
    std::vector<std::string> writes_;
};

const ResolvedChain& chainOf(const char* page, const char* action) {
    // Both lookups are dereferenced unchecked, so the page and the action must exist.
    return *findPage(page)->chain(action);
}

void chainClick(benchmark::State& state, const char* page, const char* action) {
    const ResolvedChain& chain = chainOf(page, action);
    MemoryTexts texts(*findPage(page));
    for (auto _ : state) {
        ChainOutcome outcome = chain.run(texts, DecimalSymbol());
        benchmark::DoNotOptimize(outcome);
    }
}

// The conversions of one click alone: every operand text read, every result written.
void conversionsFloor(benchmark::State& state, const char* page, const char* action) {
    MemoryTexts texts(*findPage(page));
    texts.record(true);
    // A stopped chain would leave the logs short and the floor too low, so the benchmark reports
    // an error instead.
    if (!chainOf(page, action).run(texts, DecimalSymbol()).completed())
        state.SkipWithError("the chain stops on its defaults");
    // Only texts were logged, so the doubles to format are parsed back here, before timing starts.
    std::vector<double> results;
    for (const std::string& t : texts.writes())
        results.push_back(parseNumber(t, DecimalSymbol()).value);
    const std::vector<std::string> reads = texts.reads();
    for (auto _ : state) {
        for (const std::string& t : reads) {
            ReadResult r = parseNumber(t, DecimalSymbol());
            benchmark::DoNotOptimize(r);
        }
        for (double v : results) {
            // The form the chains write with: the text in a buffer of its own.
            NumberText s = formatNumber(v, DecimalSymbol());
            benchmark::DoNotOptimize(s);
        }
    }
    state.counters["reads"] = static_cast<double>(reads.size());
    state.counters["writes"] = static_cast<double>(results.size());
}

BENCHMARK_CAPTURE(chainClick, psr_design, "psr", "design");
BENCHMARK_CAPTURE(conversionsFloor, psr_design, "psr", "design");
BENCHMARK_CAPTURE(chainClick, psr_verify, "psr", "verify");
BENCHMARK_CAPTURE(conversionsFloor, psr_verify, "psr", "verify");
BENCHMARK_CAPTURE(chainClick, ssr_design, "ssr", "design");
BENCHMARK_CAPTURE(conversionsFloor, ssr_design, "ssr", "design");
BENCHMARK_CAPTURE(chainClick, ssr_verify, "ssr", "verify");
BENCHMARK_CAPTURE(conversionsFloor, ssr_verify, "ssr", "verify");

} // namespace
