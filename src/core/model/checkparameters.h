#pragma once

#include "model/parameter.h"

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
// repeat their numbers. Its wording is ParameterWording::check.
struct CheckParameter : Parameter {
    double defaultValue = 0;
};

// Every check parameter, in the order the command line, the report and the window list them.
std::span<const CheckParameter> checkParameters();

// The place of the parameter of that name in checkParameters(), or nothing.
std::optional<std::size_t> findCheckParameter(std::string_view name);

// The parameter of that name; throws std::logic_error for a name that no parameter has.
const CheckParameter& checkParameter(std::string_view name);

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
