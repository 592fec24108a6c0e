/*
 * Turns a page's field texts and stops into JSON or an aligned text table, and writes finished
 * text to standard output. The builders only return values; writeStandardOutput alone touches a
 * stream. pageJson makes each stop through stopJson, and fieldTable gathers its rows first and
 * leaves the column widths to alignedTable.
 */
#include "designoutput.h"

#include "model/fieldnames.h"
#include "utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace varnesk::cli {

nlohmann::ordered_json stopJson(const Stop& stop) {
    nlohmann::ordered_json json{{"action", stop.action}, {"field", stop.field}, {"reason", stop.message}};
    if (!stop.operand.empty())
        json["operand"] = stop.operand;
    return json;
}

nlohmann::ordered_json pageJson(const PageSpec& page, DecimalSymbol symbol, const FieldArray& texts,
                                const std::vector<Stop>& stops) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    // The position in page.fields is also the FieldId that indexes texts, so the array must belong
    // to this page. ordered_json keeps the order of insertion.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        fields[std::string(page.fields[i].name)] = texts[static_cast<FieldId>(i)];
    // The units as their labels read, so that a script needs no table of its own.
    nlohmann::ordered_json units = nlohmann::ordered_json::object();
    for (const FieldSpec& f : page.fields)
        units[std::string(f.name)] = unitText(f);
    nlohmann::ordered_json stopList = nlohmann::ordered_json::array();
    for (const Stop& s : stops)
        stopList.push_back(stopJson(s));
    nlohmann::ordered_json json;
    json["page"] = page.key;
    json["decimalSymbol"] = symbol.utf8();
    json["fields"] = std::move(fields);
    json["units"] = std::move(units);
    json["stops"] = std::move(stopList);
    return json;
}

std::string dumpJson(const nlohmann::ordered_json& json, int indent) {
    // With the replace handler a bad byte sequence becomes U+FFFD where the library's default
    // would throw. ensure_ascii is false, so a unit such as kΩ is written as it is.
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void writeStandardOutput(std::string_view text) {
    // Output is buffered, so a failure may show only in the flush and both calls are checked.
    // Empty text skips fwrite but still flushes.
    if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) ||
        std::fflush(stdout) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot write standard output");
}

std::string alignedTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Rows may differ in length, so a column is added when a row first reaches it.
            if (widths.size() <= c)
                widths.push_back(0);
            widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += row[c];
            // In a column 5 wide, a cell of width 3 is followed by 5 - 3 + 2 = 4 blanks.
            if (c + 1 < row.size())
                out.append(widths[c] - displayWidth(row[c]) + 2, ' ');
        }
        out += '\n';
    }
    return out;
}

std::string fieldTable(const PageSpec& page, const FieldArray& texts, Language language) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(page.fields.size());
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const FieldSpec& f = page.fields[i];
        rows.push_back({std::string(f.name), printable(texts[static_cast<FieldId>(i)]), unitText(f),
                        std::string(f.bilingual().in(language))});
    }
    return alignedTable(rows);
}

} // namespace varnesk::cli
