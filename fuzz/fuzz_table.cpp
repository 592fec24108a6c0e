// Fuzzer of the catalogue table reader: any text is either refused with TableError or read as
// a table of one kind whose rows have keys that find them and finite numbers in their numeric
// columns.
// Input: byte 0 picks the format (odd: JSON lines, even: CSV), the rest is the file's text.

#include "catalogue/table.h"
#include "fail.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace varnesk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string name = (data[0] & 1) ? "fuzz.jsonl" : "fuzz.csv";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<Table> table;
    try {
        table.emplace(readTableText(text, name));
    } catch (const TableError& e) {
        if (e.file() != name)
            fuzzFail("table", "an error names another file");
        return 0;
    }
    const TableSchema& schema = table->schema();
    if (schemaOfKind(schema.kind) != &schema)
        fuzzFail("table", "a table of no kind");
    for (const TableRow& row : table->rows()) {
        if (row.key().empty())
            fuzzFail("table", "a row without a key", row.key());
        if (!table->find(row.key()))
            fuzzFail("table", "a row its key does not find", row.key());
        if (row.line() < 1)
            fuzzFail("table", "a row read at no line", row.key());
        for (const TableColumn& column : schema.columns) {
            if (column.type != CellType::number)
                continue;
            const std::optional<double> value = row.number(column.name);
            if (value && !std::isfinite(*value))
                fuzzFail("table", "a number that is not finite", row.key());
            if (!value && column.required)
                fuzzFail("table", "a required number left out", row.key());
        }
    }
    return 0;
}
