#pragma once

#include <stdexcept>

namespace varnesk::cli {

// A mistake in the command line: said on standard error, exit status 2, nothing on standard
// output.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace varnesk::cli
