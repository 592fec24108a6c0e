/*
 * Feeds the whole text to libcsv, whose callbacks gather cells in a current row and move each
 * finished row to the result.
 */
#include "csvcells.h"

#include <csv.h>
#include <gtest/gtest.h>

namespace varnesk::test {

std::vector<std::vector<std::string>> parseCsv(const std::string& text, char delimiter) {
    struct Collect {
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> current;
    } collect;
    csv_parser parser;
    // Strict mode makes misplaced quotes an error, and the second flag does so for a quote still
    // open at the end.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    // No byte counts as space, so blanks around a cell are kept.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    auto onCell = [](void* data, std::size_t size, void* c) {
        static_cast<Collect*>(c)->current.emplace_back(data ? static_cast<const char*>(data) : "", size);
    };
    auto onRow = [](int, void* c) {
        auto* collect = static_cast<Collect*>(c);
        collect->rows.push_back(std::move(collect->current));
        collect->current.clear();
    };
    EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), onCell, onRow, &collect), text.size());
    // Delivers a last record that has no line end.
    EXPECT_EQ(csv_fini(&parser, onCell, onRow, &collect), 0);
    csv_free(&parser);
    return collect.rows;
}

} // namespace varnesk::test
