#pragma once

#include "pipeline.h"

namespace varnesk::cli {

// Reads designs as CSV from standard input, one row each, and writes every field of each
// design (CSV with a stops column, or one JSON object a line) to standard output as the rows
// come. Returns the exit status: 0, 3 when a chain stopped in some row, 2 for bad input.
int runBatch(const PageSpec& page, const RunOptions& options);

} // namespace varnesk::cli
