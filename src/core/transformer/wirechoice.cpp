/*
 * Picks a wire thick enough for the current, or splits the current over parallel strands once skin
 * depth rules a single thick wire out; it relies on the list running from thin to thick.
 */
#include "transformer/wirechoice.h"

#include "physics/constants.h"

#include <algorithm>
#include <cmath>

namespace varnesk {

std::optional<WireChoice> chooseWire(std::span<const WireSize* const> wires, double needed, double skinLimit,
                                     double current, double density) {
    if (wires.empty() || !(current >= 0) || !(density > 0) || !(needed >= 0) || !(skinLimit > 0) ||
        !std::isfinite(current) || !std::isfinite(needed))
        return std::nullopt;
    if (needed <= skinLimit)
        for (const WireSize* w : wires)
            if (w->bare >= needed)
                return WireChoice{w, 1};
    const WireSize* strand = wires.front();
    for (const WireSize* w : wires)
        if (w->bare <= skinLimit)
            strand = w;
    const double copper = constants::pi * strand->bare * strand->bare / 4;
    const double strands = std::ceil(current / (density * copper));
    // Negated so that a NaN count is refused as well; the bound also keeps the cast to int in
    // range.
    if (!(strands <= 1e6))
        return std::nullopt;
    return WireChoice{strand, std::max(1, static_cast<int>(strands))};
}

} // namespace varnesk
