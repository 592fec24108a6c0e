#pragma once

#include "buildoptions.h"

#include <string>
#include <vector>

namespace varnesk::cli {

// Writes the built transformer into `path` as a MAS document (build/masdocument.h), atomically;
// throws report::WriteError when the file cannot be written.
void writeMasFile(const std::string& path, const BuildSheet& sheet, const BuildSettings& settings,
                  DecimalSymbol symbol);

// Reads a MAS document into the build request (its core, material, and the wire classes of its
// primary and secondary) and returns the NAME=TEXT items that type its turns and inductance into
// the verification panel, in the notation of the decimal symbol. Throws UsageError for a file
// that cannot be read or names a part the catalogues lack.
std::vector<std::string> openMasFile(const std::string& path, BuildRequest& request,
                                     const BuildCatalogues& catalogues, DecimalSymbol symbol);

} // namespace varnesk::cli
