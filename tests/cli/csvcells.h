#pragma once

#include <string>
#include <vector>

namespace varnesk::test {

// The cells of each record of CSV output, read with libcsv; a fault in the CSV fails the test.
std::vector<std::vector<std::string>> parseCsv(const std::string& text, char delimiter = ',');

} // namespace varnesk::test
