// Checks the references themselves on the documented number texts, so a fuzzer that agrees
// with them agrees with the rules.

#include "reference.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace varnesk;

namespace {

int failures = 0;

void expectWrite(double value, const char* want, const char* separator = ".") {
    const std::string got = reference::write(value, separator);
    if (got != want) {
        std::printf("write %a: got %s, want %s\n", value, got.c_str(), want);
        ++failures;
    }
}

void expectRead(const char* text, reference::Status status, double value = 0.0, const char* separator = ".") {
    const reference::Reading got = reference::read(text, separator);
    if (got.status != status ||
        (status == reference::Status::ok && std::memcmp(&got.value, &value, sizeof value) != 0)) {
        std::printf("read [%s]: got %d %a, want %d %a\n", text, static_cast<int>(got.status), got.value,
                    static_cast<int>(status), value);
        ++failures;
    }
}

} // namespace

int main() {
    expectWrite(0.1, "0.1");
    expectWrite(1.0 / 3, "0.333333333333333");
    expectWrite(2.0 / 3, "0.666666666666667");
    expectWrite(2.0 / 3, "0,666666666666667", ",");
    expectWrite(85 / 26.6, "3.19548872180451");
    expectWrite(100, "100");
    expectWrite(1200, "1200");
    expectWrite(-2.5, "-2.5");
    expectWrite(123456789012345.6, "123456789012346");
    expectWrite(999999999999999.9, "1E15");
    expectWrite(1e15, "1E15");
    expectWrite(1000000000000005, "1.00000000000001E15");
    expectWrite(1000000000000025, "1.00000000000003E15");
    expectWrite(1e20, "1E20");
    expectWrite(6.02e23, "6.02E23");
    expectWrite(0.0001, "0.0001");
    expectWrite(std::nextafter(0.0001, 0.0), "0.0001");
    expectWrite(0.00012, "0.00012");
    expectWrite(0.000012, "1.2E-5");
    expectWrite(1e-5, "1E-5");
    expectWrite(1.5e-10, "1.5E-10");
    expectWrite(DBL_MAX, "1.79769313486232E308");
    expectWrite(std::nextafter(0.0, 1.0), "4.94065645841247E-324");
    expectWrite(0.0, "0");
    expectWrite(-0.0, "0");
    expectWrite(0.05, "0.05");
    // The 18-digit figure ends in 499|5…, rounds up to 500 and the cut then carries: one more
    // than the value rounded straight to 15 digits (204199.850237948).
    expectWrite(204199.8502379485, "204199.850237949");
    expectWrite(73316.52872996105, "73316.5287299611");
    expectWrite(984849.6039387075, "984849.603938708");

    using S = reference::Status;
    expectRead("85", S::ok, 85);
    expectRead(" 12 ", S::ok, 12);
    expectRead("+1.5e3", S::ok, 1500);
    expectRead("+.5e+1", S::ok, 5);
    expectRead("1.", S::ok, 1);
    expectRead(".5", S::ok, 0.5);
    expectRead(".", S::ok, 0);
    expectRead("-.", S::ok, -0.0);
    expectRead("1e", S::ok, 1);
    expectRead("1E+", S::ok, 1);
    expectRead("1E-400", S::ok, 0);
    expectRead("0,15", S::ok, 0.15, ",");
    expectRead("0.15", S::notANumber, 0, ",");
    expectRead("1E500", S::outOfRange);
    expectRead("1E400", S::outOfRange);
    expectRead("1E4999", S::outOfRange);
    expectRead("1E-4999", S::ok, 0);
    expectRead("1E0000000000003", S::ok, 1000);
    expectRead("4.9406564584124654E-324", S::ok, std::nextafter(0.0, 1.0));
    expectRead("2.4703282292062328E-324", S::ok, std::nextafter(0.0, 1.0)); // above the halfway point
    expectRead("1.79769313486232E308", S::outOfRange);
    expectRead("1.7976931348623158E308", S::ok, DBL_MAX);
    for (const char* bad : {"", "   ", "-", "E5", "1,5", "1.5.2", "12a", "1 2", "\t1", "INF", "NAN", "1E5000",
                            "1E-5000", "+-1", "1e5 e"})
        expectRead(bad, S::notANumber);
    // Double rounding through the extended format: 1 + 2^-53 + 2^-66 becomes 1 + 2^-53 in
    // extended precision, halfway between two doubles, and then the even one, 1; rounded
    // straight to a double it would be 1 + 2^-52.
    expectRead("1.000000000000000111035854989671722847788259969092905521392822265625", S::ok, 1.0);

    std::printf("%d reference failures\n", failures);
    return failures == 0 ? 0 : 1;
}
