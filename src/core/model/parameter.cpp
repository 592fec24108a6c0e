/*
 * Judges a number against a parameter's range and puts that range into words; reading a text and
 * wording a refusal both build on these two, so what is accepted and what is said come from one
 * ParameterRange.
 */
#include "model/parameter.h"

#include "number/numbertext.h"

#include <cmath>

namespace varnesk {

bool takes(const Parameter& parameter, double value) {
    const ParameterRange& r = parameter.range;
    const bool low = r.lowestIncluded ? value >= r.lowest : value > r.lowest;
    const bool high = r.highestIncluded ? value <= r.highest : value < r.highest;
    // NaN fails both bound comparisons, so it is refused even with an infinite top. With `whole`,
    // 2.5 is refused because its floor is 2.
    return low && high && (!r.whole || value == std::floor(value));
}

std::optional<double> readParameter(const Parameter& parameter, std::string_view text, DecimalSymbol symbol) {
    const ReadResult r = parseNumber(text, symbol);
    if (r.status != ReadStatus::ok || !takes(parameter, r.value))
        return std::nullopt;
    return r.value;
}

std::string valuesWords(const Parameter& parameter) {
    const ParameterRange& r = parameter.range;
    // The default symbol is the full stop, so bounds read "0.5" whatever symbol the user types
    // with.
    const DecimalSymbol point;
    const std::string lowest = writeNumber(r.lowest, point);
    if (parameter.wording == ParameterWording::setting)
        return std::string(parameter.ask) + (r.lowestIncluded ? " from " : " above ") + lowest +
               (r.highestIncluded ? " to " : " below ") + writeNumber(r.highest, point) +
               (parameter.unit.empty() ? "" : " in " + std::string(parameter.unit));
    // Leaves before an infinite top would be written as a number; highestIncluded has no effect
    // here.
    if (std::isinf(r.highest))
        return (r.lowestIncluded ? "a number at least " : "a number above ") + lowest;
    const std::string highest = writeNumber(r.highest, point);
    if (!r.highestIncluded)
        return (r.lowestIncluded ? "a number from " : "a number above ") + lowest + " and below " + highest;
    // The top is included from here on, so only the lower bound's wording varies.
    return r.lowestIncluded ? "a number from " + lowest + " to " + highest
                            : "a number above " + lowest + " and at most " + highest;
}

std::string refusalWords(const Parameter& parameter) {
    // A setting's value words already start with the ask, so only a check puts it in front.
    if (parameter.wording == ParameterWording::check)
        return std::string(parameter.ask) + ", " + valuesWords(parameter);
    return valuesWords(parameter);
}

} // namespace varnesk
