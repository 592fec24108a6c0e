#pragma once

#include "model/chain.h"
#include "model/checks.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

class BuildStage; // the transformer build's converter stage, declared with the build

// Names one operating point's quantities: at("Ipk") is "Ipk_lo" at the low-line point. The
// names live as long as the build plan that made the namer.
class PointNamer {
  public:
    PointNamer(std::string_view suffix, std::deque<std::string>& names) : suffix_(suffix), names_(&names) {}
    std::string_view operator()(std::string_view base) const {
        return names_->emplace_back(std::string(base) + std::string(suffix_));
    }

  private:
    std::string_view suffix_;
    std::deque<std::string>* names_;
};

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

    // The input range, worked out at its two operating points: the page's fields of the lowest
    // and highest mains voltage (V AC), the output voltage and the rated current, the output
    // diode's drop and the efficiency (%), and the steps of one point. The build names a point's quantities
    // with the point's suffix ("Ipk_lo"); pointSteps gets the namer and writes the point's fHz (switching
    // frequency, Hz), Ipk, Iv, D, Ds and ccm (1 in continuous mode, else 0) from its bus V (V), the
    // sheet's Lph (H), Pt (W, the power through the transformer), Vr (V, reflected) and the page's
    // fields; its own intermediate quantities are pointQuantities.
    std::string_view lowestMains;
    std::string_view highestMains;
    std::string_view outputVoltage;
    std::string_view loadCurrent; // the rated output current the load draws, A
    std::string_view diodeDrop;
    std::string_view efficiency;
    std::string_view gap; // the page's chosen air gap, mm
    std::vector<Step> (*pointSteps)(const PointNamer& at) = nullptr;
    struct Quantity {
        std::string_view name, unit, meaning;
    };
    std::vector<Quantity> pointQuantities;
    // The controller senses the output only while the converter runs discontinuous: D + Ds above
    // 1 at a point is an error.
    bool needsDiscontinuous = false;
    // The converter stage around the transformer that the page's build runs (its operating points
    // and clamp); none builds the transformer alone.
    const BuildStage* stage = nullptr;
};

// A page's build recipe, made once.
using BuildRecipeSource = const BuildRecipe& (*)();

} // namespace varnesk
