// The bobbin picture's sections outward from the tube: each winding whole in ps, the primary's two
// sections around the secondary in psp with the auxiliary outermost, as strands or, past the
// strands drawn one by one, as a band a layer of each winding.

#include "buildfixture.h"
#include "transformer/bobbinpicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnesk {
namespace {

using namespace buildfixture;

// 40 primary turns, 4 secondary, 6 auxiliary on the test core without margins.
BuildSheet charger(Arrangement arrangement) {
    BuildSettings settings;
    settings.insulation = Insulation::tiw;
    settings.arrangement = arrangement;
    return buildCharger("40", settings);
}

// The windings met going outward from the tube, one entry a section.
std::vector<int> outward(const BobbinPicture& p) {
    std::vector<std::pair<double, int>> layers;
    for (const BobbinPicture::Strand& s : p.strands)
        layers.emplace_back(s.y, s.winding);
    for (std::size_t k = 0; k < p.bands.size(); ++k)
        for (const BobbinPicture::Box& b : p.bands[k])
            layers.emplace_back(b.y, static_cast<int>(k));
    std::ranges::sort(layers);
    std::vector<int> out;
    for (const auto& [y, winding] : layers)
        if (out.empty() || out.back() != winding)
            out.push_back(winding);
    return out;
}

TEST(BobbinPicture, SectionsOutwardFromTheTube) {
    const struct {
        Arrangement arrangement;
        bool bands;
        std::vector<int> outward;
    } cases[] = {
        {Arrangement::ps, false, {0, 1, 2}},
        {Arrangement::psp, false, {0, 1, 0, 2}},
        {Arrangement::ps, true, {0, 1, 2}},
        {Arrangement::psp, true, {0, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(arrangementName(c.arrangement)) + (c.bands ? " in bands" : ""));
        BuildSheet sheet = charger(c.arrangement);
        if (c.bands)
            sheet.windings[0].strands = 200; // 8000 strands in all: too many to draw one by one
        const BobbinPicture p = bobbinPicture(sheet);
        ASSERT_GT(p.breadth, 0);
        EXPECT_EQ(p.strandsLeftOut, c.bands);
        EXPECT_EQ(p.strands.empty(), c.bands);
        ASSERT_EQ(p.bands.size(), sheet.windings.size());
        EXPECT_EQ(outward(p), c.outward);
        // A tape over each section.
        const auto tapes = std::ranges::count(p.boxes, BobbinPicture::Part::tape, &BobbinPicture::Box::part);
        EXPECT_EQ(tapes, static_cast<long>(c.outward.size()));
    }
}

} // namespace
} // namespace varnesk
