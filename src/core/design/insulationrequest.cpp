/*
 * Turns insulation settings into a JSON object of texts and back. Both directions walk the table
 * insulationOptions(), so a row there gives a setting its key, its writing and its reading at
 * once.
 */
#include "design/insulationrequest.h"

#include "design/designfile.h"
#include "insulation/coordination.h"

#include <algorithm>

namespace varnesk {

nlohmann::ordered_json insulationStandardJson(const InsulationSettings& settings) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const InsulationOption& row : insulationOptions())
        out[std::string(row.name)] = row.text(settings);
    return out;
}

InsulationSettings insulationStandardOf(const nlohmann::json& object) {
    const std::string where = "\"buildRequest\": \"insulationStandard\"";
    if (!object.is_object())
        throw DesignFileError(where + " is not an object of insulation settings and their texts");
    // Starts from the defaults, which a setting the object leaves out keeps; an empty object gives
    // them all.
    InsulationSettings settings;
    const std::span<const InsulationOption> rows = insulationOptions();
    for (const auto& item : object.items()) {
        const auto row = std::ranges::find(rows, item.key(), &InsulationOption::name);
        if (row == rows.end())
            throw DesignFileError(where + " names " + quotedExcerpt(item.key()) +
                                  ", which is no insulation setting");
        if (!item.value().is_string())
            throw DesignFileError(where + ": " + item.key() + " is not a text");
        const std::string text = item.value().get<std::string>();
        // A row's read returns an empty string when it takes the text and the reason when it
        // refuses. The texts are read with the default decimal symbol, whatever symbol the
        // design's fields use.
        if (const std::string refusal = row->read(settings, text, DecimalSymbol()); !refusal.empty()) {
            std::string what = where;
            what.append(": ")
                .append(item.key())
                .append(" ")
                .append(quotedExcerpt(text))
                .append(": ")
                .append(refusal);
            throw DesignFileError(what);
        }
    }
    // Judged once all items are read, because the settings are checked together, defaults
    // included, and a half-filled set could be refused wrongly.
    if (const auto fault = insulationSettingsFault(settings))
        throw DesignFileError(where + ": " + *fault);
    return settings;
}

} // namespace varnesk
