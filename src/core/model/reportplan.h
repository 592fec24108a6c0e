#pragma once

#include <string_view>
#include <vector>

namespace varnesk {

// What the design report of a page plots, beside its tables.

// The design chain run over a range of one input, with some of its results plotted against it.
struct SweepPlan {
    std::string_view field; // the input swept: "Vor"
    // The range: from `from` to `to`, or, with `span` > 0, a range that wide centred on the
    // page's own value of the field.
    double from = 0;
    double to = 0;
    double span = 0;
    int points = 41;
    std::string_view basis;               // why the range is where it is
    std::vector<std::string_view> series; // results plotted, one panel each
    // The series that the switch-rating limit of the checks applies to ("Vmosds"), or empty.
    std::string_view switchStressField;
};

// A flux density shown as a bar.
struct FluxBar {
    std::string_view field;
    std::string_view label; // "designed", "at the over-current point", "verified"
};

// A limit drawn across a plot, with the check that uses it.
struct PlotLimit {
    std::string_view parameter; // the check parameter that gives its value: "fluxLimit"
    std::string_view check;     // the id of the check whose edge it is
    std::string_view label;
};

// A designed value and the value the chosen parts give, compared in per cent.
struct DeviationPair {
    std::string_view designed;
    std::string_view chosen;
    std::string_view label; // "turns ratio"
};

struct ReportPlan {
    SweepPlan sweep;
    std::vector<FluxBar> flux;
    std::vector<PlotLimit> fluxLimits;
    std::vector<DeviationPair> deviations;
};

} // namespace varnesk
