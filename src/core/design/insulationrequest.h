#pragma once

// The insulation settings of a build as a design file keeps them: under "buildRequest", the
// object "insulationStandard" of one text a setting ({"insulationGrade": "reinforced", …}), each
// as its reader takes it back, numbers with '.'.

#include "insulation/insulationsettings.h"

#include <nlohmann/json.hpp>

namespace varnesk {

nlohmann::ordered_json insulationStandardJson(const InsulationSettings& settings);

// Reads the object over the defaults: a key it lacks keeps its default. Throws DesignFileError
// naming the key for an unknown key, a value that is no text or a text its reader refuses, and
// for settings the standard's tables cannot judge together.
InsulationSettings insulationStandardOf(const nlohmann::json& object);

} // namespace varnesk
