/*
 * Hands the build's insulation settings and the highest drain voltage to the coordination and puts
 * its verdict on the sheet.
 */
#include "transformer/insulationsheet.h"

#include <algorithm>

namespace varnesk {

InsulationBuild insulationBuild(const BuildSettings& settings) {
    return {settings.insulation == Insulation::tiw ? InsulationBuild::Construction::tripleInsulated
                                                   : InsulationBuild::Construction::marginTape,
            settings.margin, static_cast<int>(settings.tapeLayers), settings.tapeThickness};
}

void coordinateSheetInsulation(BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol) {
    double drainPeak = 0;
    // Without a clamp the highest bus stands in, or 0 V when there are no operating points.
    if (sheet.clamp)
        drainPeak = sheet.clamp->drainPeak;
    else
        for (const OperatingPoint& p : sheet.operatingPoints)
            drainPeak = std::max(drainPeak, p.bus);
    // A leakage estimate without a clamp leaves the peak unknown, as the spike comes on top of the
    // bus.
    const bool peakKnown = sheet.clamp || (sheet.complete && !sheet.stop && !sheet.operatingPoints.empty() &&
                                           layersCounted(sheet) && !sheet.leakage);
    InsulationCoordination c =
        coordinateInsulation(settings.insulationStandard, drainPeak, insulationBuild(settings), symbol);
    // The checks are copied out first because c may be moved from below.
    sheet.checks.insert(sheet.checks.end(), c.checks.begin(), c.checks.end());
    if (peakKnown)
        sheet.insulationCoordination = std::move(c);
}

} // namespace varnesk
