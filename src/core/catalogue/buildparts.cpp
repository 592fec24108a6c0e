/*
 * Finds cores by a loosely compared name and lists the wires of one insulation class; the pointers
 * returned are into the caller's spans.
 */
#include "catalogue/buildparts.h"

#include <algorithm>

namespace varnesk {

namespace {

// The name as compared: letters folded to upper case, blanks and dashes dropped.
std::string comparable(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == ' ' || c == '-')
            continue;
        // "e25/13/7" and "E 25/13/7" both become "E25/13/7".
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

} // namespace

const CoreShape* findCore(std::span<const CoreShape> cores, std::string_view name) {
    const std::string wanted = comparable(name);
    // A name of blanks and dashes alone folds to nothing and must not match an alias that does the
    // same.
    if (wanted.empty())
        return nullptr;
    for (const CoreShape& c : cores) {
        if (comparable(c.name) == wanted)
            return &c;
        for (const std::string& alias : c.aliases)
            if (comparable(alias) == wanted)
                return &c;
    }
    return nullptr;
}

std::vector<const WireSize*> wiresOfClass(std::span<const WireSize> wires, std::string_view insulation) {
    std::vector<const WireSize*> out;
    for (const WireSize& w : wires)
        if (w.insulation == insulation)
            out.push_back(&w);
    // Stable, so wires of equal diameter keep their catalogue order.
    std::ranges::stable_sort(out, {}, [](const WireSize* w) { return w->bare; });
    return out;
}

} // namespace varnesk
