#pragma once

#include "catalogue/filereading.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace varnesk::cli {

// Appends the text with every invalid UTF-8 sequence replaced by U+FFFD, so that whatever
// comes from the command line or a CSV file can be shown and put into JSON.
void appendValidUtf8(std::string& out, std::string_view text);
std::string validUtf8(std::string_view text);

// Columns the text takes on a terminal: East Asian wide characters count two, combining
// marks none. The text must be valid UTF-8.
std::size_t displayWidth(std::string_view text);

// The text for a table cell, as the readers' messages show a file's text too.
using varnesk::printable;

} // namespace varnesk::cli
