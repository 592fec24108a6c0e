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

// The word for a parameter's value in the option list: a check parameter's "V", "GS", "PERCENT",
// a setting's unit "A/mm²", or "N" for a number without a unit.
std::string optionValueName(const Parameter& parameter);

// Adds the parameter's option, its text kept in `text`: its help gives the meaning and the
// default, its value the word of optionValueName.
CLI::Option* addParameterOption(CLI::App& app, const Parameter& parameter, double defaultValue,
                                std::string& text);

// The parameter's entry in the help's sections: its option, its default, its meaning and the basis
// of the default, wrapped at the help's width.
std::string parameterHelp(const Parameter& parameter, double defaultValue);

} // namespace varnesk::cli
