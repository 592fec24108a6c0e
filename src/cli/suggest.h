#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk::cli {

// The names that a mistyped one most likely meant: those equal to it but for letter case, or
// else those nearest to it by one or two edits (a letter added, dropped, changed, or two
// neighbours swapped), at most three. None when nothing is that near, or when the edits would
// change most of the name.
std::vector<std::string_view> suggestNames(std::string_view typed, std::span<const std::string_view> names);

// "; did you mean 'Vo'?", "; did you mean 'Vo' or 'Vf'?", or "" when there is nothing to suggest.
std::string didYouMean(std::string_view typed, std::span<const std::string_view> names);

} // namespace varnesk::cli
