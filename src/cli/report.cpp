/*
 * Turns a page's texts and stops into JSON or an aligned plain-text table, and writes finished
 * text to standard output. The JSON and the table both walk page.fields by index and use that
 * index as the FieldId, so the two orders have to agree. Output failures surface as exceptions
 * from the one function that writes.
 */
#include "report.h"

#include "utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace varnesk::cli {

nlohmann::ordered_json stopJson(const Stop& stop) {
    return {{"action", stop.action}, {"field", stop.field}, {"reason", stop.message}};
}

nlohmann::ordered_json pageJson(const PageSpec& page, DecimalSymbol symbol, const FieldArray& texts,
                                const std::vector<Stop>& stops) {
    // Created as an explicit object, and the stop list below as an explicit array, so that empty
    // ones print as {} and [] where a default value would print null. The ordered type keeps the
    // fields in page order.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        fields[std::string(page.fields[i].name)] = texts[static_cast<FieldId>(i)];
    nlohmann::ordered_json stopList = nlohmann::ordered_json::array();
    for (const Stop& s : stops)
        stopList.push_back(stopJson(s));
    nlohmann::ordered_json json;
    json["page"] = page.key;
    json["decimalSymbol"] = symbol.utf8();
    json["fields"] = std::move(fields);
    json["stops"] = std::move(stopList);
    return json;
}

std::string dumpJson(const nlohmann::ordered_json& json, int indent) {
    // With the replace handler, bytes that are not valid UTF-8 come out as the replacement
    // character; the default handler would throw instead. A negative indent puts everything on one
    // line.
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void writeStandardOutput(std::string_view text) {
    // The flush is part of the test because buffered text may fail only when it reaches the
    // descriptor, for example on a full disk. An empty text skips the write but still flushes.
    if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) ||
        std::fflush(stdout) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot write standard output");
}

std::string unitText(const FieldSpec& field) {
    static constexpr std::string_view superscriptDigits[] = {"⁰", "¹", "²", "³", "⁴",
                                                             "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string unit(field.unit);
    // A unit "mm" with the superscript "2" gives "mm²"; a character that is not a digit is added
    // as it stands.
    for (const char c : field.superscript) {
        if (c >= '0' && c <= '9')
            unit += superscriptDigits[c - '0'];
        else
            unit += c;
    }
    return unit;
}

std::string fieldTable(const PageSpec& page, const FieldArray& texts) {
    struct Row {
        std::string_view name;
        std::string text;
        std::string unit;
        std::string_view caption;
        std::size_t textWidth;
        std::size_t unitWidth;
    };
    std::vector<Row> rows;
    rows.reserve(page.fields.size());
    std::size_t nameWidth = 0, textWidth = 0, unitWidth = 0;
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const FieldSpec& f = page.fields[i];
        Row r{f.name, printable(texts[static_cast<FieldId>(i)]), unitText(f), f.caption, 0, 0};
        // Widths count display columns, not bytes: "²" takes two bytes in UTF-8 but one column.
        r.textWidth = displayWidth(r.text);
        r.unitWidth = displayWidth(r.unit);
        nameWidth = std::max(nameWidth, displayWidth(r.name));
        textWidth = std::max(textWidth, r.textWidth);
        unitWidth = std::max(unitWidth, r.unitWidth);
        rows.push_back(std::move(r));
    }
    std::string out;
    for (const Row& r : rows) {
        // Each width is the maximum over the rows, so these unsigned subtractions cannot wrap.
        // With a widest name of 5 columns, a name of 3 is followed by 5 - 3 + 2 = 4 spaces.
        out.append(r.name).append(nameWidth - displayWidth(r.name) + 2, ' ');
        out.append(r.text).append(textWidth - r.textWidth + 2, ' ');
        out.append(r.unit).append(unitWidth - r.unitWidth + 2, ' ');
        out.append(r.caption).push_back('\n');
    }
    return out;
}

} // namespace varnesk::cli
