// How long ten megabytes of pasted text take: read alone, and as the input of a whole chain
// that reads the field several times. Median of several runs, in milliseconds.

#include "model/page.h"
#include "number/numbertext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace varnesk;

namespace {

// Times parseNumber on texts of about ten million characters, then a PSR design with such a text
// in Vo, and prints both as a table. Each figure comes from medianMs, and the slowest single read
// is carried along for the closing line.
constexpr std::size_t tenMegabytes = 10'000'000;

class Texts : public FieldTexts {
  public:
    explicit Texts(const PageSpec& page) : texts(page.fields.size()) {
        resetToDefaults(page, *this, DecimalSymbol());
    }
    std::string text(FieldId field) const override { return texts.at(field); }
    void setText(FieldId field, std::string_view text) override { texts.at(field) = std::string(text); }
    // Public so that main can place the long text directly, without going through setText.
    std::vector<std::string> texts;
};

// After sorting seven times, index 7 / 2 = 3 is the middle one, so a single slow run does not
// shift the result.
double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The remainder of i * 7 by 9 runs through 0 to 8, giving 1, 8, 6, 4, 2, 9, 7, 5, 3 and then
// repeating. No zero appears, so the first digit already counts and no run of zeros can be
// skipped.
std::string digits(std::size_t count) {
    std::string s(count, '0');
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<char>('1' + i * 7 % 9);
    return s;
}

} // namespace

int main() {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"10 MB of digits (too large)", digits(tenMegabytes)},
        {"10 MB of digits then x", digits(tenMegabytes) + "x"},
        {"10 MB of zeros then 7.5", std::string(tenMegabytes, '0') + "7.5"},
        {"0. then 10 MB of digits", "0." + digits(tenMegabytes)},
        {"10 MB of digits then E-499 (too large)", digits(tenMegabytes) + "E-499"},
        {"10 MB of spaces then 7", std::string(tenMegabytes, ' ') + "7"},
    };
    std::printf("%-44s %12s %12s\n", "text", "read ms", "MB/s");
    double worst = 0;
    for (const Case& c : cases) {
        // Volatile, so the compiler must store each result and cannot drop the parse being timed.
        volatile double sink = 0;
        const double ms = medianMs([&] { sink = parseNumber(c.text, DecimalSymbol()).value; });
        worst = std::max(worst, ms);
        // Bytes / 1000 / ms equals megabytes per second: 10,000,000 bytes in 20 ms print as 500.
        std::printf("%-44s %12.1f %12.0f\n", c.name, ms, c.text.size() / 1e3 / ms);
    }

    // Vo is read by five steps of the PSR design; each read takes the whole text again.
    const PageSpec& psr = psrPage();
    Texts texts(psr);
    texts.texts[psr.id("Vo")] = std::string(tenMegabytes, '0') + "12";
    // Each run works on a fresh copy, so it starts from the same fields; the copying is part of
    // the time.
    const double chainMs = medianMs([&] {
        Texts t = texts;
        psr.chain("design")->run(t, DecimalSymbol());
    });
    std::printf("%-44s %12.1f\n", "PSR design, Vo = 10 MB of zeros then 12", chainMs);
    std::printf("slowest single read: %.1f ms (goal: well under 1000 ms)\n", worst);
    return 0;
}
