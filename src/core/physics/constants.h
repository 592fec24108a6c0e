#pragma once

// The physical and mathematical constants of the build and its models, each written once. The
// pages' own formulas keep the literals their texts were fixed with.

#include <numbers>

namespace varnesk::constants {

inline constexpr double pi = std::numbers::pi;

// The magnetic constant μ0 in H/m: 4π × 10⁻⁷, its value by definition until the SI of 2019; the
// measured value since differs from it by less than one part in a billion.
inline constexpr double mu0 = 4e-7 * pi;

} // namespace varnesk::constants
