#pragma once

#include "model/bilingual.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

// A number that the checks compare with, declared once. The command line's options and
// --help, the design report and the window's dialog list the parameters from this
// declaration, and a check's condition and messages name them ("{switchRating}") rather than
// repeat their numbers.
struct CheckParameter {
    std::string_view name;   // "switchRating": as conditions and messages name it
    std::string_view option; // "switch-rating": the command line's --switch-rating
    std::string_view unit;   // "V", "Gs", "%", "kΩ", or empty
    double defaultValue = 0;
    // "The switching transistor's voltage rating that the checks compare with", and as the window
    // says it in Chinese
    Bilingual meaning;
    std::string_view basis; // why the default is where it is
    std::string_view ask;   // what a refused value should have been: "the rating in volts"
    // The values it takes: above `lowest` (or from it, when `lowestIncluded`) and at most `highest`.
    double lowest = 0;
    bool lowestIncluded = false;
    double highest = INFINITY;
};

// Every check parameter, in the order the command line, the report and the window list them.
std::span<const CheckParameter> checkParameters();

// The place of the parameter of that name in checkParameters(), or nothing.
std::optional<std::size_t> findCheckParameter(std::string_view name);

// The parameter of that name; throws std::logic_error for a name that no parameter has.
const CheckParameter& checkParameter(std::string_view name);

// Whether the parameter takes the value.
bool takes(const CheckParameter& parameter, double value);
// The values it takes, in words: "a number above 0", "a number from 0 to 100".
std::string valuesTaken(const CheckParameter& parameter);

// The values of the check parameters in use; each at its default until set.
class CheckOptions {
  public:
    CheckOptions();

    double value(std::size_t index) const { return values_[index]; }
    // Throws std::logic_error for a name that no parameter has.
    double value(std::string_view name) const;
    // Throws std::logic_error for an unknown name, std::invalid_argument for a value the
    // parameter does not take.
    void set(std::string_view name, double value);
    void set(std::size_t index, double value);

    bool operator==(const CheckOptions&) const = default;

  private:
    std::vector<double> values_;
};

} // namespace varnesk
