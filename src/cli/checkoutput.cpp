/*
 * Writes the fired checks as JSON objects or as an indented text section, in the order given, with
 * the fields, message and advice of each.
 */
#include "checkoutput.h"

#include "utf8text.h"

namespace varnesk::cli {

nlohmann::ordered_json checksJson(const std::vector<FiredCheck>& fired) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FiredCheck& f : fired) {
        // Made an array at once, so a check without fields gives [] and not null.
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (std::string_view name : f.fields)
            fields.push_back(name);
        list.push_back({{"id", f.id},
                        {"level", levelName(f.level)},
                        {"fields", std::move(fields)},
                        {"message", f.message},
                        {"advice", f.advice}});
    }
    return list;
}

std::string checksSection(const std::vector<FiredCheck>& fired) {
    if (fired.empty())
        return {};
    std::string out = "\nChecks:\n";
    for (const FiredCheck& f : fired) {
        out.append("  ").append(levelName(f.level)).append(" ").append(f.id).append(" (");
        // The index decides the separator: fields A and B give (A, B), a single one (A).
        for (std::size_t i = 0; i < f.fields.size(); ++i)
            out.append(i ? ", " : "").append(f.fields[i]);
        out.append("): ").append(printable(f.message)).append("\n");
        out.append("    advice: ").append(printable(f.advice)).append("\n");
    }
    return out;
}

} // namespace varnesk::cli
