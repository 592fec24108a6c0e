#pragma once

#include "model/checkparameters.h"

#include <CLI/CLI.hpp>

#include <string>

namespace varnesk::cli {

// Help in the shape help2man reads: the usage lines first, then the description, the
// option list and sections of their own (a line ending in ':' starts one).
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    // An option's value, without the options it excludes: the usage errors and the sections
    // below the list tell the combinations in sentences.
    std::string make_option_opts(const CLI::Option* option) const override;
};

// The sections after the option list.
std::string helpFooter();

// The word for a check parameter's value in the option list: "V", "GS", "PERCENT", "N".
std::string optionValueName(const CheckParameter& parameter);

} // namespace varnesk::cli
