// The build's number settings: one reader for the options, the window's dialog and the design
// file, with the same range at each edge.

#include "transformer/buildsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace varnesk {
namespace {

const BuildParameter& parameter(std::string_view name) {
    const auto all = buildParameters();
    const auto found = std::ranges::find(all, name, &BuildParameter::name);
    if (found == all.end())
        throw std::logic_error("no build parameter " + std::string(name));
    return *found;
}

TEST(BuildParameters, ReadTheirRangeToTheEdges) {
    struct Case {
        const char* parameter;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"J", "0", std::nullopt}, // no copper carries a current at zero density
        {"J", "0.001", 0.001},
        {"J", "999999", 999999},
        {"J", "1000000", std::nullopt},
        {"margin", "0", 0},
        {"margin", "-0.1", std::nullopt},
        {"fillLimit", "0", std::nullopt},
        {"Ta", "-60", -60},
        {"Ta", "-10", -10},
        {"Ta", "-60.5", std::nullopt},
        {"Ta", "200", 200},
        {"Ta", "5000", std::nullopt},
        {"tapeLayers", "3 layers", std::nullopt},
        {"tapeLayers", "2.5", std::nullopt}, // layers of tape are counted whole
        {"tapeLayers", "2", 2},
        {"Icc", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBuildParameter(parameter(c.parameter), c.text, DecimalSymbol()), c.value)
            << c.parameter << " '" << c.text << "'";
    EXPECT_EQ(readBuildParameter(parameter("margin"), "2,5", DecimalSymbol::fromText(",")), 2.5);
}

TEST(BuildParameters, SayInWordsWhatTheyTake) {
    EXPECT_EQ(buildParameterValues(parameter("J")), "a number above 0 below 1000000 in A/mm²");
    EXPECT_EQ(buildParameterValues(parameter("tapeLayers")), "a whole number from 0 below 1000000");
    EXPECT_EQ(buildParameterValues(parameter("Ta")), "a temperature from -60 to 200 in °C");
    for (const BuildParameter& p : buildParameters()) {
        EXPECT_FALSE(p.meaning.empty()) << p.name;
        EXPECT_FALSE(p.basis.empty()) << p.name;
        // Every default lies within the range the reader takes.
        const BuildSettings defaults;
        const double value = defaults.*p.value;
        EXPECT_TRUE(p.lowestIncluded ? value >= p.lowest : value > p.lowest) << p.name;
        EXPECT_TRUE(p.highestIncluded ? value <= p.highest : value < p.highest) << p.name;
    }
}

} // namespace
} // namespace varnesk
