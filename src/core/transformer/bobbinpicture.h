#pragma once

#include "transformer/buildsheet.h"

#include <vector>

namespace varnesk {

// The bobbin window of a build in cross-section, to scale, in millimetres: x along the winding
// breadth from the left flange, y outwards from the bobbin's tube. The report draws it as SVG,
// the window with a painter.
struct BobbinPicture {
    enum class Part { window, margin, tape, overflow };
    struct Box {
        Part part;
        double x, y, width, height;
    };
    struct Strand {
        int winding; // its place in the sheet's windings: 0 the primary
        double x, y; // centre
        double radius;
    };
    double breadth = 0;
    double height = 0; // the taller of the bobbin's winding height and the build
    std::vector<Box> boxes;
    std::vector<Strand> strands;
    bool strandsLeftOut = false;         // too many to draw one by one: each layer a band instead
    std::vector<std::vector<Box>> bands; // per winding of the sheet, its layers when strands are left out
};

// The picture of a build; empty when the build did not reach its layers.
BobbinPicture bobbinPicture(const BuildSheet& sheet);

} // namespace varnesk
