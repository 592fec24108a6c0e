// The process locale must not reach the number texts: a German locale, whose own decimal
// symbol is a comma, changes nothing.

#include "number/numbertext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace varnesk {
namespace {

// Everything the conversions give for a fixed set of values and texts, on every read path.
std::vector<std::string> conversions() {
    std::vector<std::string> out;
    const DecimalSymbol symbols[] = {DecimalSymbol(), DecimalSymbol(U','), DecimalSymbol(U'\u066B')};
    const double values[] = {2.0 / 3.0, -1.5e-10, 1200, 123456789012345.6, 0.0001};
    const char* texts[] = {"0.15",
                           "0,15",
                           "-1.5E-3",
                           "1,5E-3",
                           "12345678901234567890.5",
                           "1.5e-330",
                           "2,4703282292062328e-324",
                           "1E400",
                           "1.7976931348623157e308"};
    for (const DecimalSymbol& s : symbols) {
        for (double v : values)
            out.push_back(writeNumber(v, s));
        for (const char* t : texts) {
            // strtold takes its decimal symbol from the process locale, so each text goes through
            // both exact readers, with the fast flag on and off: 3 symbols × (5 values + 9 texts ×
            // 4 ways) = 123 strings.
            for (auto exact : {detail::ExactReader::strtold, detail::ExactReader::mpfr}) {
                for (bool fast : {true, false}) {
                    const ReadResult r = detail::parseNumberWith(t, s, exact, fast);
                    // The status is kept beside the value, so a text that turns from rejected to
                    // accepted shows up even if the value stays the same.
                    out.push_back(std::to_string(static_cast<int>(r.status)) + " " +
                                  writeNumber(r.value, DecimalSymbol()));
                }
            }
        }
    }
    return out;
}

class ProcessLocale {
  public:
    // The name has to be copied before the second call, since setlocale may reuse the storage it
    // returned.
    explicit ProcessLocale(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restores the locale also when a skip or a failed assertion leaves the test early; otherwise
    // later tests in the process would run under it.
    ~ProcessLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    bool active() const { return active_; }

  private:
    std::string old_;
    bool active_ = false;
};

TEST(NumberTextLocale, GermanProcessLocaleChangesNothing) {
    const std::vector<std::string> before = conversions();
    ProcessLocale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // Without a comma in force the comparison below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(conversions(), before);
    // Two equal lists could share a mistake, so these lines check absolute results.
    EXPECT_EQ(parseNumber("0.15", DecimalSymbol()).value, 0.15);
    EXPECT_EQ(parseNumber("0,15", DecimalSymbol()).status, ReadStatus::notANumber);
    EXPECT_EQ(writeNumber(0.5, DecimalSymbol()), "0.5");
}

} // namespace
} // namespace varnesk
