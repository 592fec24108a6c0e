/*
 * Turns a finished build sheet into drawable shapes by walking the winding sections outward from
 * the tube and stacking their layers and tape on a running height y. A first pass over the
 * windings counts the strands, which decides whether layers become circles or bands, and sums
 * their heights, which gives the tape by difference. Margins, the part beyond the bobbin and the
 * window outline follow once y has reached its final value.
 */
#include "transformer/bobbinpicture.h"

#include <algorithm>
#include <cmath>

namespace varnesk {

namespace {
// Beyond this many strands the picture shows layers as bands; a reviewer cannot count them anyway.
constexpr double maxStrands = 6000;
} // namespace

BobbinPicture bobbinPicture(const BuildSheet& sheet) {
    BobbinPicture p;
    const BuildFit& fit = sheet.fit;
    // An incomplete build, or a window without a positive size, gives the default picture with no
    // boxes. The negated comparisons also catch NaN.
    if (!sheet.complete || !(fit.breadth > 0) || !(fit.height > 0))
        return p;
    p.breadth = fit.breadth;
    p.height = std::max(fit.height, fit.heightUsed);
    double strandCount = 0;
    double windingHeight = 0;
    for (const WindingBuild& w : sheet.windings) {
        strandCount += std::ceil(std::max(0.0, w.turns)) * w.strands;
        windingHeight += w.height;
    }
    p.strandsLeftOut = strandCount > maxStrands;
    p.bands.resize(sheet.windings.size());
    // What the build height holds beyond the windings is the tape as a whole: 1.825 mm used with
    // windings of 1.6 mm leaves 0.225 mm, so three sections get 0.075 mm apiece below.
    const double tape = sheet.fit.heightUsed - windingHeight;
    // The sections outward from the tube: each winding whole, or in psp the primary's two around the
    // secondary; tape over each.
    struct Section {
        int winding;
        double turns;
        double layers;
    };
    const auto whole = [&](int k) { return Section{k, sheet.windings[k].turns, sheet.windings[k].layers}; };
    std::vector<Section> sections;
    const bool split = sheet.primarySections.size() == 2;
    if (split)
        sections.push_back({0, sheet.primarySections[0].turns, sheet.primarySections[0].layers});
    // In psp the windings between the primary's sections are those wound against it (the
    // secondary); the auxiliary stays outermost.
    const auto between = [&](const WindingBuild& w) {
        return w.role != WindingRole::primary && w.role != WindingRole::auxiliary;
    };
    for (int k = 0; k < static_cast<int>(sheet.windings.size()); ++k)
        if (!split || between(sheet.windings[k]))
            sections.push_back(whole(k));
    if (split) {
        sections.push_back({0, sheet.primarySections[1].turns, sheet.primarySections[1].layers});
        for (int k = 0; k < static_cast<int>(sheet.windings.size()); ++k)
            if (sheet.windings[k].role == WindingRole::auxiliary)
                sections.push_back(whole(k));
    }
    const double tapeEach = std::max(0.0, tape / static_cast<double>(sections.size()));
    double y = 0;
    for (const Section& section : sections) {
        const int k = section.winding;
        const WindingBuild& w = sheet.windings[k];
        const double turns = std::ceil(std::max(0.0, section.turns));
        const double perLayer = std::max(1.0, w.turnsPerLayer);
        for (double layer = 0; layer < section.layers; ++layer) {
            // The last layer takes the remainder: 25 turns at 10 per layer give 10, 10 and 5.
            const double inLayer = std::min(perLayer, turns - layer * perLayer);
            if (p.strandsLeftOut) {
                p.bands[k].push_back(
                    {BobbinPicture::Part::window, fit.margin, y, inLayer * w.strands * w.overall, w.overall});
            } else {
                // t counts strands side by side, so 5 turns of 2 strands place ten circles; the
                // half step puts the first centre one radius from the margin.
                for (double t = 0; t < inLayer * w.strands; ++t)
                    p.strands.push_back(
                        {k, fit.margin + (t + 0.5) * w.overall, y + w.overall / 2, w.overall / 2});
            }
            y += w.overall;
        }
        p.boxes.push_back({BobbinPicture::Part::tape, 0, y, fit.breadth, tapeEach});
        y += tapeEach;
    }
    if (fit.margin > 0) {
        p.boxes.push_back({BobbinPicture::Part::margin, 0, 0, fit.margin, y});
        p.boxes.push_back({BobbinPicture::Part::margin, fit.breadth - fit.margin, 0, fit.margin, y});
    }
    if (y > fit.height)
        p.boxes.push_back({BobbinPicture::Part::overflow, 0, fit.height, fit.breadth, y - fit.height});
    p.boxes.push_back({BobbinPicture::Part::window, 0, 0, fit.breadth, fit.height});
    return p;
}

} // namespace varnesk
