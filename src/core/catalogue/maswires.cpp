#include "catalogue/maswires.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <unordered_set>

namespace varnesk {

namespace {

using nlohmann::json;

struct LineReader {
    std::string_view fileName;
    std::size_t line = 0;

    [[noreturn]] void fail(std::string_view key, const std::string& what) const {
        std::string message = std::string(fileName) + ":" + std::to_string(line) + ": ";
        if (!key.empty())
            message.append(key).append(": ");
        throw WireFileError(message + what);
    }

    // A dimension in metres, given as millimetres.
    double millimetres(const json& wire, const char* key) const {
        const auto it = wire.find(key);
        if (it == wire.end())
            fail(key, "missing");
        const json* value = &*it;
        if (it->is_object()) {
            value = nullptr;
            for (const char* part : {"nominal", "maximum", "minimum"})
                if (const auto p = it->find(part); p != it->end()) {
                    value = &*p;
                    break;
                }
            if (!value)
                fail(key, "gives no nominal, maximum or minimum");
        }
        if (!value->is_number())
            fail(key, "not a number of metres");
        const double metres = value->get<double>();
        if (!(metres > 0) || !std::isfinite(metres) || metres > 0.1)
            fail(key, "not a diameter of a winding wire in metres (above 0, at most 0.1)");
        return metres * 1000;
    }
};

std::string insulationClass(const json& wire) {
    const auto coating = wire.find("coating");
    if (coating == wire.end() || !coating->is_object())
        return "bare";
    std::string type = coating->value("type", std::string("bare"));
    if (type == "enamelled") {
        const auto grade = coating->find("grade");
        if (grade != coating->end() && grade->is_number_integer())
            return "grade" + std::to_string(grade->get<long long>());
        return "enamelled";
    }
    if (type == "insulated") {
        const auto layers = coating->find("numberLayers");
        if (layers != coating->end() && layers->is_number() && layers->get<double>() >= 3)
            return std::string(tripleInsulated);
        return "insulated";
    }
    return type;
}

} // namespace

MasWires readMasWires(std::string_view text, std::string_view fileName) {
    MasWires out;
    std::unordered_set<std::string> names;
    LineReader reader{fileName};
    while (!text.empty()) {
        ++reader.line;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        json wire;
        try {
            wire = json::parse(line);
        } catch (const json::exception&) {
            reader.fail({}, "not a JSON object");
        }
        if (!wire.is_object())
            reader.fail({}, "not a JSON object");
        const auto type = wire.find("type");
        if (type != wire.end() && !(type->is_string() && type->get<std::string>() == "round")) {
            ++out.skipped;
            continue;
        }
        const auto name = wire.find("name");
        if (name == wire.end() || !name->is_string() || name->get<std::string>().empty())
            reader.fail("name", "missing or not a text");
        WireSize w;
        w.name = name->get<std::string>();
        w.bare = reader.millimetres(wire, "conductingDiameter");
        w.overall = reader.millimetres(wire, "outerDiameter");
        if (w.overall < w.bare)
            reader.fail("outerDiameter", "smaller than the conducting diameter");
        w.insulation = insulationClass(wire);
        w.basis = std::string(fileName) + " (MAS wire file)";
        if (!names.insert(w.name).second)
            reader.fail("name", "'" + w.name + "' twice");
        out.wires.push_back(std::move(w));
    }
    if (out.wires.empty())
        throw WireFileError(std::string(fileName) + ": no round wire in the file");
    return out;
}

bool looksLikeMasWires(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        try {
            const json first = json::parse(line);
            return first.is_object() && first.contains("conductingDiameter");
        } catch (const json::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace varnesk
