#pragma once

#include "model/chain.h"
#include "model/checks.h"

#include <string_view>
#include <vector>

namespace varnesk {

// What a page gives the transformer build, registered with the page as its parts rule is: the
// page's fields the build reads, the steps that work out the windings' currents from them, the
// page's own checks of the build and the fields the loss estimate reads. The build adds the
// wires, the fit, the losses and the checks that every page's build shares.
struct BuildRecipe {
    // The page's fields the build reads, copied into the build sheet in this order.
    std::vector<std::string_view> pageFields;
    // From the page's texts to the currents, the build's first steps: they write Vbus, Ipk, Nps,
    // D, Iprms, Isp, Ds, Isrms, Icrms and Iarms; a converter that can run in continuous mode
    // writes the valleys Iv and Isv as well (and may write dI and ccm on the way).
    std::vector<Step> currents;
    std::string_view frequency;     // the page's field of the switching frequency, kHz
    std::string_view fluxDensity;   // the page's field of the peak flux density, Gs
    std::string_view outputCurrent; // the page's field of the output current, A
    // The flux swing dB (T, peak to peak) from the peak flux density Bpk (T) and the currents,
    // as the loss estimate's explanation prints it.
    Step fluxSwing;
    std::vector<CheckSpec> checks; // judged before the checks every build has
};

// A page's build recipe, made once.
using BuildRecipeSource = const BuildRecipe& (*)();

} // namespace varnesk
