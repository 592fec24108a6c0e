/*
 * Keeps the limits that the design checks compare with in one constant table, and the values in
 * use in a separate vector that runs parallel to it. A position in the table is also the position
 * in every CheckOptions, so an index found once by name serves both. Lookups by name go through
 * one search and end in std::logic_error when nothing matches. Changes to a value pass through the
 * indexed set, which tests the value against the parameter's own range before storing it.
 */
#include "model/checkparameters.h"

#include "number/numbertext.h"

#include <array>
#include <stdexcept>

namespace varnesk {

namespace {

// Fills the upper limit of the ranges below that have no ceiling, such as voltages and
// resistances. Shares and margins in the table are per cent, not fractions: with the defaults, 80
// % of 650 V puts the plateau limit at 520 V and 90 % puts the drain peak at 585 V, while a margin
// of 25 % over 3900 Gs gives 4875 Gs. boundaryBand is the exception, a fraction: 0.005 puts the
// threshold at 0.995, so a ripple factor of 0.99997 still counts as boundary mode. A new row needs
// the array's size raised with it.
constexpr double unbounded = INFINITY;

// clang-format off
const std::array<CheckParameter, 13> parameters{{
    {{"switchRating", "--switch-rating", "V",
      {"开关管的额定耐压", "The switching transistor's voltage rating that the checks compare with"},
      "",
      "a common drain-source rating of flyback switches on universal mains (85–265 V AC): the rectified peak "
      "of 265 V is 375 V, and the reflected voltage and the leakage spike come on top",
      "the rating in volts", {0, false, unbounded, true}, ParameterWording::check},
     650},
    {{"switchShare", "--switch-share", "%",
      {"电压平台可占开关管额定耐压的比例", "The share of the switch's rating that a voltage plateau may take"},
      "",
      "engineering practice: the rest of the rating is left for the leakage-inductance spike and ringing on "
      "top of the plateau",
      "the share in per cent", {0, false, 100, true}, ParameterWording::check},
     80},
    {{"drainShare", "--drain-share", "%",
      {"漏极尖峰电压可占开关管额定耐压的比例",
      "The share of the switch's rating that the drain's peak above the clamp may take"},
      "",
      "engineering practice: the clamp voltage varies with the leakage, the load and the clamp's parts, "
      "and the drain rings a little above it; 10 % of the rating is left for that",
      "the share in per cent", {0, false, 100, true}, ParameterWording::check},
     90},
    {{"fluxLimit", "--flux-limit", "Gs",
      {"设计允许的最大磁通密度", "The flux density that a design may reach"},
      "",
      "the limit printed in the caption of Bm on the PSR page (Bmax<3500): 350 mT leaves a margin to "
      "saturation in a hot ferrite core",
      "the flux density in gauss", {0, false, unbounded, true}, ParameterWording::check},
     3500},
    {{"saturation", "--saturation", "Gs",
      {"磁芯在100 °C时的饱和磁通密度", "The flux density at which the core saturates when hot (100 °C)"},
      "",
      "common power ferrites (PC40 and N87 class) saturate near 390 mT at 100 °C",
      "the flux density in gauss", {0, false, unbounded, true}, ParameterWording::check},
     3900},
    {{"saturationMargin", "--saturation-margin", "%",
      {"磁通密度超出热态饱和值多少即为错误（磁芯冷态也会饱和）",
      "How far above the hot saturation a flux density is an error rather than a warning: the core then "
      "saturates even cold"},
      "",
      "the same ferrites saturate near 490 to 510 mT at 25 °C, about 25 % above their value at 100 °C",
      "the margin in per cent", {0, true, unbounded, true}, ParameterWording::check},
     25},
    {{"vorLowest", "--vor-lowest", "V",
      {"反射电压的下限", "The lowest reflected voltage that the checks accept"},
      "",
      "the range printed in the caption of Vor on the PSR page (60V~100V)",
      "the voltage in volts", {0, false, unbounded, true}, ParameterWording::check},
     60},
    {{"vorHighest", "--vor-highest", "V",
      {"反射电压的上限", "The highest reflected voltage that the checks accept"},
      "",
      "the range printed in the caption of Vor on the PSR page (60V~100V)",
      "the voltage in volts", {0, false, unbounded, true}, ParameterWording::check},
     100},
    {{"rdownLowest", "--rdown-lowest", "kΩ",
      {"反馈下分压电阻的下限", "The lowest lower feedback-divider resistor that the checks accept"},
      "",
      "the range printed in the caption of Rdown on the PSR page (20K~100K)",
      "the resistance in kΩ", {0, false, unbounded, true}, ParameterWording::check},
     20},
    {{"rdownHighest", "--rdown-highest", "kΩ",
      {"反馈下分压电阻的上限", "The highest lower feedback-divider resistor that the checks accept"},
      "",
      "the range printed in the caption of Rdown on the PSR page (20K~100K)",
      "the resistance in kΩ", {0, false, unbounded, true}, ParameterWording::check},
     100},
    {{"ccTolerance", "--cc-tolerance", "%",
      {"实际恒流点与Io的允许偏差", "How far the chosen parts' constant-current point may lie from Io"},
      "",
      "engineering practice: a constant-current point within ±5 % of its target",
      "the tolerance in per cent", {0, true, 100, true}, ParameterWording::check},
     5},
    {{"frequencyTolerance", "--frequency-tolerance", "%",
      {"实际工作频率与f的允许偏差", "How far the chosen parts' operating frequency may lie from f"},
      "",
      "engineering practice: the frequency within ±10 % of the one the transformer is designed for",
      "the tolerance in per cent", {0, true, 100, true}, ParameterWording::check},
     10},
    {{"boundaryBand", "--boundary-band", "",
      {"脉动系数低于1多少以内仍视为临界（断续）模式",
      "How far below 1 a ripple factor still counts as boundary (discontinuous) mode"},
      "",
      "the chosen inductance is Lp to 3 significant digits, which moves the ripple factor by up to 0.5 %: "
      "Krf = 1 gives a zKrf such as 0.99997",
      "the band as a fraction of 1", {0, true, 1, true}, ParameterWording::check},
     0.005},
}};
// clang-format on

std::logic_error unknown(std::string_view name) {
    // The name is copied into a std::string because a string_view cannot be appended with + here;
    // the message therefore does not depend on the caller's text. The exception is returned, not
    // thrown, so that each caller's own throw visibly ends its path.
    return std::logic_error("no check parameter " + std::string(name));
}

} // namespace

std::span<const CheckParameter> checkParameters() {
    // A view of the constant table, not a copy, so it stays valid after the call.
    return parameters;
}

std::optional<std::size_t> findCheckParameter(std::string_view name) {
    // Compares the exact, case-sensitive name, not the command-line spelling: "switchShare" gives
    // 1, "--switch-share" gives nothing.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return i;
    return std::nullopt;
}

const CheckParameter& checkParameter(std::string_view name) {
    // Tests whether a place was found, not whether it is non-zero, so switchRating at place 0 is
    // found too.
    if (const auto i = findCheckParameter(name))
        return parameters[*i];
    throw unknown(name);
}

CheckOptions::CheckOptions() {
    values_.reserve(parameters.size());
    // Pushing in table order is what makes values_[i] belong to parameters[i]. The defaults bypass
    // the range test in set, so each must lie within its own row's range.
    for (const CheckParameter& p : parameters)
        values_.push_back(p.defaultValue);
}

double CheckOptions::value(std::string_view name) const {
    // For "fluxLimit" the search gives 3, and values_[3] is 3500 until it is set.
    if (const auto i = findCheckParameter(name))
        return values_[*i];
    throw unknown(name);
}

void CheckOptions::set(std::string_view name, double value) {
    // The place is a std::size_t, so this calls the indexed overload, which holds the only range
    // test.
    if (const auto i = findCheckParameter(name))
        return set(*i, value);
    throw unknown(name);
}

void CheckOptions::set(std::size_t index, double value) {
    // at() throws std::out_of_range for an index past the table, before values_ is touched. A
    // refused value also throws ahead of the assignment, so the earlier value stays in use.
    if (!takes(parameters.at(index), value))
        throw std::invalid_argument("check parameter " + std::string(parameters[index].name) + " takes " +
                                    valuesWords(parameters[index]));
    values_[index] = value;
}

} // namespace varnesk
