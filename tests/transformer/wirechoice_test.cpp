// Choosing a winding's wire: one strand where the skin effect allows, parallel strands otherwise.

#include "transformer/wirechoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace varnesk {
namespace {

// The current that needs exactly the bare diameter d at density J.
double currentFor(double d, double J) {
    return std::numbers::pi * d * d / 4 * J;
}

TEST(WireChoice, FollowsTheSkinDepthRule) {
    const std::vector<WireSize> sizes{{"0.20", "g", 0.20, 0.239, ""},   {"0.25", "g", 0.25, 0.297, ""},
                                      {"0.315", "g", 0.315, 0.367, ""}, {"0.40", "g", 0.40, 0.459, ""},
                                      {"0.50", "g", 0.50, 0.566, ""},   {"0.63", "g", 0.63, 0.704, ""}};
    std::vector<const WireSize*> wires;
    for (const WireSize& w : sizes)
        wires.push_back(&w);
    struct Case {
        double needed, skinLimit;
        const char* wire;
        int strands;
    };
    const Case cases[] = {
        {0.24, 0.6, "0.25", 1},  {0.25, 0.6, "0.25", 1}, // exactly a catalogue size
        {0.55, 0.6, "0.63", 1},                          // the next size up, though thicker than 2δ
        {0.70, 0.6, "0.50", 2},  // the thickest within 2δ: 0.49 / 0.25 of the copper, so 2 strands
        {1.00, 0.6, "0.50", 4},  // 1.00 / 0.25 = 4.00 exactly: no fifth strand
        {0.90, 1.0, "0.63", 3},  // within 2δ but above the catalogue: its thickest in parallel
        {0.30, 0.15, "0.20", 3}, // every wire thicker than 2δ: the thinnest, in parallel
        {0.0, 0.6, "0.20", 1},   // no current
    };
    const double J = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        const auto choice = chooseWire(wires, c.needed, c.skinLimit, currentFor(c.needed, J), J);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->wire->name, c.wire);
        EXPECT_EQ(choice->strands, c.strands);
        // The copper chosen keeps the density at or below the limit.
        const double copper = choice->strands * std::numbers::pi * std::pow(choice->wire->bare, 2) / 4;
        EXPECT_LE(currentFor(c.needed, J) / copper, J * (1 + 1e-12));
    }
    EXPECT_FALSE(chooseWire({}, 0.3, 0.6, 1, 5));
    EXPECT_FALSE(chooseWire(wires, 0.3, 0.6, 1, 0));
    EXPECT_FALSE(chooseWire(wires, NAN, 0.6, NAN, 5));
}

} // namespace
} // namespace varnesk
