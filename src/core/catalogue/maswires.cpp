/*
 * Turns JSON lines, one wire object per line, into WireSize entries with diameters in millimetres.
 * readMasWires makes a single pass: it skips blank lines and counts wires that are not round, lets
 * LineReader check and convert the dimensions, derives an insulation class and settles repeated
 * names. The first bad line throws, and the partly filled result is dropped with it.
 * looksLikeMasWires judges by the first non-blank line alone, so a caller can choose a reader
 * beforehand.
 */
#include "catalogue/maswires.h"

#include "catalogue/filereading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace varnesk {

namespace {

using nlohmann::json;

// The wire types of MAS.
constexpr std::string_view masWireTypes[] = {"round", "litz", "foil", "rectangular", "planar"};

// Carries the position that messages name. The file name is only a view, so the caller's string
// must outlive the reader.
struct LineReader {
    std::string_view fileName;
    std::size_t line = 0;

    // Since this does not return, callers go on without an else: millimetres() dereferences its
    // iterator right after a failed lookup would have thrown.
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
            // The first of the three keys that is present decides, even if its value is no number;
            // that then fails below and does not fall through to the next key.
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
        // The upper bound also stops many values written in millimetres by mistake: 0.25 is
        // refused, while 0.00025 gives 0.25 mm.
        if (!(metres > 0) || !std::isfinite(metres) || metres > 0.1)
            fail(key, "not a diameter of a winding wire in metres (above 0, at most 0.1)");
        // Rounded to the nanometre: 0.000018 m prints as 0.018 mm, not 0.017999999999999999.
        const double millimetres = std::round(metres * 1e9) / 1e6;
        // 4e-10 m is 0.4 nm and rounds to 0, which would pass for a wire without thickness.
        if (millimetres == 0)
            fail(key,
                 excerpt(value->dump()) + " m is below half a nanometre, the step a diameter is kept in");
        return millimetres;
    }
};

// Fully insulated wire (FIW, IEC 60317-56): its standard, or its name, says so.
bool fullyInsulated(const json& wire) {
    // A missing key or a value that is no text counts as empty, so neither search finds anything
    // in it.
    const auto text = [&wire](const char* key) {
        const auto it = wire.find(key);
        return it != wire.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    return text("standard").find("60317-56") != std::string::npos ||
           text("name").find("FIW") != std::string::npos;
}

// Enamelled wire of grade 2 gives "grade2", or "fiw2" when fully insulated. A grade that is not a
// JSON integer, such as 2.0, is left out and gives "enamelled" or "fiw". A wire without a coating
// type is "bare", but a type that is empty or no text is an error. Types not treated here are
// passed on as they are.
std::string insulationClass(const json& wire, const LineReader& reader) {
    const auto coating = wire.find("coating");
    if (coating == wire.end() || !coating->is_object())
        return "bare";
    const auto typeOf = coating->find("type");
    if (typeOf == coating->end())
        return "bare";
    if (!typeOf->is_string() || typeOf->get_ref<const std::string&>().empty())
        reader.fail("coating.type", "not a text");
    std::string type = typeOf->get<std::string>();
    if (type == "enamelled") {
        const std::string kind = fullyInsulated(wire) ? "fiw" : "grade";
        const auto grade = coating->find("grade");
        if (grade != coating->end() && grade->is_number_integer())
            return kind + std::to_string(grade->get<long long>());
        return fullyInsulated(wire) ? "fiw" : "enamelled";
    }
    if (type == "insulated") {
        const auto layers = coating->find("numberLayers");
        if (layers != coating->end() && layers->is_number() && layers->get<double>() >= 3)
            return std::string(tripleInsulated);
        return "insulated";
    }
    return type;
}

// The maker of manufacturerInfo.name; empty when none is given.
std::string makerName(const json& wire) {
    const auto info = wire.find("manufacturerInfo");
    if (info == wire.end() || !info->is_object())
        return {};
    const auto name = info->find("name");
    return name != info->end() && name->is_string() ? name->get<std::string>() : std::string();
}

} // namespace

MasWires readMasWires(std::string_view text, std::string_view fileName) {
    return readMasWires(linesOf(text), fileName);
}

MasWires readMasWires(const NextLine& nextLine, std::string_view fileName) {
    MasWires out;
    // The line of each name and maker given, and each name kept.
    std::map<std::pair<std::string, std::string>, std::size_t> lines;
    // The map above catches one maker giving a name twice, by the name as written. This set
    // catches a clash between final names, which may have a maker added.
    std::set<std::string> kept;
    LineReader reader{fileName};
    std::string_view line;
    while (nextLine(line)) {
        // Blank lines are counted too, so the number in a message is the line's place in the file.
        ++reader.line;
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        // This has to come before the parse, which would already build the deep value.
        if (tooDeepAt(line))
            reader.fail({}, tooDeepText("a wire's line"));
        json wire;
        try {
            wire = json::parse(line);
        } catch (const json::exception&) {
            reader.fail({}, "not a JSON object");
        }
        if (!wire.is_object())
            reader.fail({}, "not a JSON object");
        const auto type = wire.find("type");
        // A wire without a "type" is taken as round. Other types are counted and left before the
        // checks below, so a litz wire without a conducting diameter does not fail the file.
        if (type != wire.end() && !(type->is_string() && type->get<std::string>() == "round")) {
            const std::string kind = type->is_string() ? type->get<std::string>() : "untyped";
            ++out.skipped;
            const auto counted = std::ranges::find(out.skippedKinds, kind, &SkippedKind::kind);
            if (counted == out.skippedKinds.end())
                out.skippedKinds.push_back({kind, 1});
            else
                ++counted->count;
            continue;
        }
        const auto name = wire.find("name");
        if (name == wire.end() || !name->is_string() || name->get<std::string>().empty())
            reader.fail("name", "missing or not a text");
        WireSize w;
        w.name = name->get<std::string>();
        w.bare = reader.millimetres(wire, "conductingDiameter");
        w.overall = reader.millimetres(wire, "outerDiameter");
        // Equal diameters are accepted, as for a wire without insulation.
        if (w.overall < w.bare)
            reader.fail("outerDiameter", "smaller than the conducting diameter");
        w.insulation = insulationClass(wire, reader);
        w.basis = std::string(fileName) + " (MAS wire file)";
        const std::string maker = makerName(wire);
        // try_emplace leaves an existing entry alone, so first->second is still the line of the
        // earlier wire.
        if (const auto [first, added] = lines.try_emplace({w.name, maker}, reader.line); !added)
            reader.fail("name", quotedExcerpt(w.name) + " twice from the same maker, on lines " +
                                    std::to_string(first->second) + " and " + std::to_string(reader.line));
        // The same name from two makers (their diameters differ slightly): both are kept.
        if (kept.contains(w.name))
            w.name += " (" + (maker.empty() ? std::string("no maker") : maker) + ")";
        // An extended name can itself be taken. If "A (Y)" and "A" from maker X come first, then
        // "A" from maker Y becomes "A (Y)" and is refused here.
        if (!kept.insert(w.name).second)
            reader.fail("name", quotedExcerpt(w.name) + " twice");
        out.wires.push_back(std::move(w));
    }
    // A file that holds only skipped types is refused as well, so its counts are not returned.
    if (out.wires.empty())
        throw WireFileError(std::string(fileName) + ": no round wire in the file");
    return out;
}

std::string skippedText(const std::vector<SkippedKind>& kinds) {
    std::string out;
    for (const SkippedKind& k : kinds)
        out += (out.empty() ? "" : ", ") + std::to_string(k.count) + " " + excerpt(k.kind);
    return out;
}

bool looksLikeMasWires(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a line break end is npos, and substr takes all that is left.
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        if (tooDeepAt(line))
            return false;
        try {
            const json first = json::parse(line);
            // A file may open with a kind of wire that has no conducting diameter (litz, foil).
            const auto type = first.is_object() ? first.find("type") : first.end();
            const bool wireType =
                type != first.end() && type->is_string() &&
                std::ranges::find(masWireTypes, type->get<std::string>()) != std::end(masWireTypes);
            // A "type" of "round" is enough without a diameter: readMasWires then reports the
            // missing key by line, where a false here would pass the file off as another kind.
            return first.is_object() && (first.contains("conductingDiameter") || wireType);
        } catch (const json::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace varnesk
