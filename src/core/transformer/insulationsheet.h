#pragma once

#include "insulation/coordination.h"
#include "transformer/buildsheet.h"

namespace varnesk {

// What the build gives the insulation coordination: the construction, the margins and the tape.
InsulationBuild insulationBuild(const BuildSettings& settings);

// Coordinates a sheet's primary-to-secondary insulation by the settings' standard and appends
// the checks that fired to the sheet's. The distances and the tape do not hang on the windings,
// so a build that stopped is judged too; the coordination itself (its table) is kept in
// `sheet.insulationCoordination` only where the drain's highest peak is known: the clamp's, or,
// for windings of real layers and no clamp, the highest bus. Throws std::invalid_argument for
// settings the standard's tables cannot judge (insulationSettingsFault), which every reader of
// them refuses first.
void coordinateSheetInsulation(BuildSheet& sheet, const BuildSettings& settings, DecimalSymbol symbol);

} // namespace varnesk
