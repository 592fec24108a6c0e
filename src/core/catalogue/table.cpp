/*
 * Reads catalogue tables from CSV or JSON lines, checks them against the schema of their kind and
 * merges them into a Catalogue, which is searched by kind and key. readTable and readTableText
 * pass lines to readCsv or readJsonLines, and both drive one TableReader: startTable picks the
 * schema from the first column, column matches header names, startRow to endRow build and check a
 * row, and finish hands over the table. A fault in the text throws a TableError with its position,
 * so a table is merged whole or not at all. Rows merged later replace earlier ones with the same
 * key.
 */
#include "catalogue/table.h"

#include "catalogue/filereading.h"

#include <csv.h>
#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>

#ifndef VARNESK_INSTALLED_DATA_DIR
// The last choice of dataDirectory(); a build can define another folder.
#define VARNESK_INSTALLED_DATA_DIR "/usr/share/varnesk"
#endif

namespace varnesk {

// Matches the exact name, case included and without a unit.
std::optional<std::size_t> TableSchema::find(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column)
            return i;
    return std::nullopt;
}

// Writes a header the way splitHeader reads it: the name alone, or name and unit as in "Ae
// [mm^2]". An index past the last column throws std::out_of_range.
std::string TableSchema::headerCell(std::size_t column) const {
    const TableColumn& c = columns.at(column);
    std::string cell(c.name);
    if (!c.unit.empty())
        cell.append(" [").append(c.unit).append("]");
    return cell;
}

// Tables and rows refer to the schema found, and Catalogue compares schemas by address. Both
// depend on tableSchemas() giving the same objects at each call.
const TableSchema* schemaOfKind(std::string_view kind) {
    for (const TableSchema& s : tableSchemas())
        if (s.kind == kind)
            return &s;
    return nullptr;
}

const TableSchema* schemaOfKeyColumn(std::string_view name) {
    for (const TableSchema& s : tableSchemas())
        if (s.key().name == name)
            return &s;
    return nullptr;
}

namespace {

std::string position(const std::string& file, long line, std::size_t column, const std::string& header) {
    std::string out = file;
    if (line > 0)
        out.append(": line ").append(std::to_string(line));
    if (column > 0)
        out.append(", column ").append(std::to_string(column));
    if (!header.empty())
        out.append(column > 0 ? " \"" : ", column \"").append(header).append("\"");
    return out;
}

} // namespace

// The base class is built first, so the message is made from file and header before the members
// below move them away.
TableError::TableError(std::string file, long line, std::size_t column, std::string header,
                       const std::string& what)
    : std::runtime_error(printable(position(file, line, column, header) + ": " + what)),
      file_(std::move(file)), line_(line), column_(column), header_(std::move(header)) {}

namespace {

// Asking for a column the schema lacks, or for one of the other type, is a mistake in the calling
// code and not in a file. It therefore throws std::out_of_range and not a TableError.
std::size_t columnOf(const TableSchema& schema, std::string_view column, CellType type) {
    const auto i = schema.find(column);
    if (!i || schema.columns[*i].type != type)
        throw std::out_of_range("a " + std::string(schema.kind) + " table has no " +
                                (type == CellType::number ? "numeric" : "text") + " column " +
                                std::string(column));
    return *i;
}

} // namespace

// Gives nothing for a cell that was empty or whose column the file did not have.
std::optional<double> TableRow::number(std::string_view column) const {
    return numbers_[columnOf(*schema_, column, CellType::number)];
}

// Serves text columns only, although texts_ also keeps numeric cells as they were written.
const std::string& TableRow::text(std::string_view column) const {
    return texts_[columnOf(*schema_, column, CellType::text)];
}

// Keys come before aliases, so a row's own key wins over the same word used as an alias elsewhere.
// The pointer goes into rows_, and a later add() may make it invalid.
const TableRow* Table::find(std::string_view key) const {
    if (const auto k = keys_.find(key); k != keys_.end())
        return &rows_[k->second];
    if (const auto a = aliases_.find(key); a != aliases_.end())
        return &rows_[a->second];
    return nullptr;
}

void Table::add(const Table& more) {
    add(Table(more));
}

// A row with a known key takes the old row's place, so the order of rows and the indices in keys_
// stay valid. Adding B and C to a table of A and B gives A, the new B, C, with added holding 1 and
// 2.
void Table::add(Table&& more) {
    std::vector<std::size_t> added;
    for (TableRow& row : more.rows_) {
        if (const auto k = keys_.find(row.key_); k != keys_.end()) {
            rows_[k->second] = std::move(row);
            added.push_back(k->second);
        } else {
            // The key is copied into the index before the row that owns it is moved.
            keys_.emplace(row.key_, rows_.size());
            added.push_back(rows_.size());
            rows_.push_back(std::move(row));
        }
    }
    // The rows have been moved from, so the source is emptied and its indices do not point at
    // hollow rows.
    more.rows_.clear();
    more.keys_.clear();
    more.aliases_.clear();
    indexAliases(added);
}

// Rebuilds the index from nothing, since a replaced row's old aliases must go. The rows listed in
// first are entered a second time so that they win: if new row 0 and old row 1 share an alias, the
// first pass leaves it at 1 and the second sets it to 0.
void Table::indexAliases(std::span<const std::size_t> first) {
    aliases_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        for (const std::string& a : rows_[i].aliases_)
            aliases_.insert_or_assign(a, i);
    for (const std::size_t i : first)
        for (const std::string& a : rows_[i].aliases_)
            aliases_.insert_or_assign(a, i);
}

// Builds one table from a file's header and cells, checking each against the kind's schema.
class TableReader {
  public:
    explicit TableReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(long line, std::size_t column, const std::string& header,
                           const std::string& what) const {
        throw TableError(file_, line, column, header, what);
    }
    [[noreturn]] void fail(long line, const std::string& what) const { fail(line, 0, {}, what); }

    // The kind from the header's first cell.
    void startTable(long line, std::size_t column, const std::string& cell) {
        const auto [name, unit] = splitHeader(cell);
        // The key column carries no unit, so a first cell with one names no kind.
        const TableSchema* schema = unit.empty() ? schemaOfKeyColumn(name) : nullptr;
        if (!schema) {
            std::string keys;
            for (const TableSchema& s : tableSchemas())
                keys.append(keys.empty() ? "" : ", ").append(s.key().name);
            fail(line, column, excerpt(cell),
                 quotedExcerpt(cell) + " names no kind of table: the first column is one of " + keys);
        }
        table_.emplace(*schema);
        table_->headerLine_ = line;
        seen_.assign(schema->columns.size(), 0);
    }

    // Valid only after startTable(), which fills table_; the methods for columns, cells and rows
    // depend on it.
    const TableSchema& schema() const { return table_->schema(); }

    // The schema's column for a header cell; `seen` keeps a column from being named twice.
    std::size_t column(long line, std::size_t column, const std::string& cell,
                       std::vector<std::size_t>& seen) const {
        const auto [name, unit] = splitHeader(cell);
        const auto i = schema().find(name);
        if (!i)
            fail(line, column, excerpt(cell),
                 "no column \"" + excerpt(name) + "\" in a " + std::string(schema().kind) + " table");
        // The unit must match to the letter, and leaving it out is wrong too: a bare "Ae" is
        // refused where the schema gives a unit. This keeps a value in another unit from being
        // read as if it were in the expected one.
        if (unit != schema().columns[*i].unit)
            fail(line, column, excerpt(cell), "wrong unit: expected \"" + schema().headerCell(*i) + "\"");
        if (seen[*i] != 0)
            fail(line, column, cell, "the column again (first in column " + std::to_string(seen[*i]) + ")");
        // Column numbers are kept from 1, because 0 stands for "not named yet".
        seen[*i] = column;
        return *i;
    }

    // Every required column named: `seen` from column().
    void checkRequired(long line, const std::vector<std::size_t>& seen) const {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == 0 && schema().columns[i].required)
                fail(line, "no column \"" + schema().headerCell(i) + "\", which a " +
                               std::string(schema().kind) + " table needs");
    }

    TableRow& startRow(long line) {
        // Every cell starts out empty, so an optional column the file lacks reads as empty text or
        // no number. endRow() moves the row away, so each row has to begin here.
        row_ = TableRow{};
        row_.schema_ = &schema();
        row_.texts_.assign(schema().columns.size(), {});
        row_.numbers_.assign(schema().columns.size(), std::nullopt);
        row_.file_ = file_;
        row_.line_ = line;
        return row_;
    }

    // A cell as written: a number in '.' notation for a numeric column, any text for a text one.
    void cell(std::size_t i, std::string_view text, long line, std::size_t column,
              const std::string& header) {
        if (schema().columns[i].type == CellType::text) {
            row_.texts_[i] = std::string(text);
            return;
        }
        // The written form is kept for numbers too: endRow() tells an empty cell by it and quotes
        // it in messages.
        row_.texts_[i] = std::string(text);
        // No value is not an error yet; endRow() decides whether the column needs one.
        if (text.empty())
            return;
        const auto value = readDecimal(text);
        if (!value)
            fail(line, column, header, quotedExcerpt(text) + " is not a number");
        // readDecimal() signals an out-of-range value with an infinite one, which is caught here
        // so that it gets its own message.
        if (!std::isfinite(*value))
            fail(line, column, header, quotedExcerpt(text) + " is beyond the range of a double");
        row_.numbers_[i] = *value;
    }
    void number(std::size_t i, double value, std::string written) {
        row_.numbers_[i] = value;
        row_.texts_[i] = std::move(written);
    }

    // Ends the row: its required cells hold something, its key and aliases are new.
    // `where(i)` gives the column number and header cell of column i.
    void endRow(const std::function<std::pair<std::size_t, std::string>(std::size_t)>& where) {
        // The order of checks matters to the last one: the schema's own check sees a row whose
        // required cells are filled and whose positive columns are empty or above 0.
        for (std::size_t i = 0; i < schema().columns.size(); ++i)
            if (schema().columns[i].required && row_.texts_[i].empty()) {
                const auto [column, header] = where(i);
                fail(row_.line_, column, header, "no value");
            }
        // Zero is refused as well as negative values, while an optional cell without a number
        // passes.
        for (std::size_t i = 0; i < schema().columns.size(); ++i)
            if (schema().columns[i].positive && row_.numbers_[i] && !(*row_.numbers_[i] > 0)) {
                const auto [column, header] = where(i);
                fail(row_.line_, column, header,
                     quotedExcerpt(row_.texts_[i]) + " is not above 0, as the " +
                         std::string(schema().columns[i].name) + " of a " + std::string(schema().kind) +
                         " must be");
            }
        if (schema().check)
            if (const auto fault = schema().check(row_)) {
                // The result of find() is used unchecked, so a schema's check must name a column
                // that exists in that schema.
                const auto [column, header] = where(*schema().find(fault->column));
                fail(row_.line_, column, header, fault->what);
            }
        // The key is the schema's first column.
        row_.key_ = row_.texts_[0];
        const auto [keyColumn, keyHeader] = where(0);
        if (const auto first = lines_.find(row_.key_); first != lines_.end())
            fail(row_.line_, keyColumn, keyHeader,
                 quotedExcerpt(row_.key_) + " again (first on line " + std::to_string(first->second) + ")");
        lines_.emplace(row_.key_, row_.line_);
        if (const auto a = schema().find("aliases"); a && schema().columns[*a].type == CellType::text) {
            const auto [column, header] = where(*a);
            for (std::string alias : splitAliases(row_.texts_[*a])) {
                // An alias equal to the row's own key is dropped quietly. One listed twice in the
                // same cell is refused, because its first mention is already in lines_.
                if (alias == row_.key_)
                    continue;
                if (const auto first = lines_.find(alias); first != lines_.end())
                    fail(row_.line_, column, header,
                         quotedExcerpt(alias) + " already names the row on line " +
                             std::to_string(first->second));
                lines_.emplace(alias, row_.line_);
                row_.aliases_.push_back(std::move(alias));
            }
        }
        // The index is taken before push_back, so it is the place the row is about to get. The key
        // has to be copied before the row is moved.
        table_->keys_.emplace(row_.key_, table_->rows_.size());
        table_->rows_.push_back(std::move(row_));
    }

    Table finish(long line) {
        if (!table_)
            fail(line, "no header line: the table is empty");
        if (table_->rows_.empty())
            fail(table_->headerLine_, "no rows under the header");
        // Aliases are unique within one file, so no row needs precedence and the list is empty.
        table_->indexAliases({});
        // Moves the table out, which ends the reader's use.
        return std::move(*table_);
    }

    bool started() const { return table_.has_value(); }

  private:
    // "Ae [mm^2]" → {"Ae", "mm^2"}; "basis" → {"basis", ""}.
    static std::pair<std::string_view, std::string_view> splitHeader(std::string_view cell) {
        // For "Ae [mm^2]" open is 2 and the size 9, so the unit starts at 4 and has 9 - 2 - 3 = 4
        // characters. The last " [" counts, which leaves earlier brackets in the name.
        const std::size_t open = cell.rfind(" [");
        if (open == std::string_view::npos || !cell.ends_with(']'))
            return {cell, {}};
        return {cell.substr(0, open), cell.substr(open + 2, cell.size() - open - 3)};
    }

    // Splits at ';', trims spaces and drops empty entries: " EE25; ;ETD34" gives "EE25" and
    // "ETD34".
    static std::vector<std::string> splitAliases(std::string_view text) {
        std::vector<std::string> out;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find(';'), text.size());
            std::string_view entry = text.substr(0, end);
            while (!entry.empty() && entry.front() == ' ')
                entry.remove_prefix(1);
            while (!entry.empty() && entry.back() == ' ')
                entry.remove_suffix(1);
            if (!entry.empty())
                out.emplace_back(entry);
            // Without a further ';' end is already the size, and end + 1 would reach past the
            // text.
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        return out;
    }

    // A decimal number: an optional sign, digits with at most one '.', at least one digit, and
    // an optional exponent "e" or "E" with an optional sign and digits. Nothing else.
    static std::optional<double> readDecimal(std::string_view text) {
        // The form is checked by hand because from_chars alone would accept words such as "inf"
        // and would stop without complaint at trailing characters.
        std::size_t i = 0;
        auto digits = [&] {
            const std::size_t from = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i - from;
        };
        const bool plus = !text.empty() && text[0] == '+';
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            ++i;
        // Digits on both sides of the point are added up, so "5." and ".5" pass while "." has none
        // and fails.
        std::size_t mantissa = digits();
        if (i < text.size() && text[i] == '.') {
            ++i;
            mantissa += digits();
        }
        if (mantissa == 0)
            return std::nullopt;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (digits() == 0)
                return std::nullopt;
        }
        // Anything left over refuses the whole cell, such as the comma in "1,5".
        if (i != text.size())
            return std::nullopt;
        double value = 0;
        // from_chars takes a leading '-' but not a '+', so a plus is stepped over.
        const char* begin = text.data() + (plus ? 1 : 0);
        const auto r = std::from_chars(begin, text.data() + text.size(), value);
        if (r.ec == std::errc::result_out_of_range)
            return HUGE_VAL;
        return value;
    }

    std::string file_;
    std::optional<Table> table_;
    std::vector<std::size_t> seen_;
    TableRow row_;
    std::map<std::string, long, std::less<>> lines_; // keys and aliases, with the line they are on
};

namespace {

// The first byte that is not part of valid UTF-8, or npos.
std::size_t invalidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &c);
        if (n <= 0)
            return i;
        i += static_cast<std::size_t>(n);
    }
    return std::string_view::npos;
}

// Characters (code points) before byte `at` of valid UTF-8, plus one.
std::size_t characterColumn(std::string_view line, std::size_t at) {
    // Counts the bytes that are not UTF-8 continuation bytes. With a two-byte character and one
    // letter before it, byte offset 3 is column 3.
    std::size_t column = 1;
    for (std::size_t i = 0; i < at; ++i)
        column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return column;
}

// A parser's message cut where it quotes the text it read last ("last read: '…'"), which can be
// the rest of a long line.
std::string shortParseError(const std::string& what) {
    // This mark is part of the JSON library's wording; a message without it is returned unchanged.
    const std::string_view mark = "last read: '";
    const std::size_t at = what.find(mark);
    if (at == std::string::npos)
        return what;
    const std::size_t from = at + mark.size();
    const std::size_t end = what.find('\'', from);
    const std::string token = what.substr(from, end == std::string::npos ? std::string::npos : end - from);
    return what.substr(0, at) + "last read: " + quotedExcerpt(token) +
           (end == std::string::npos ? std::string() : what.substr(end + 1));
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A comment before the header, or a blank line: checked for UTF-8 and skipped.
bool skipBeforeHeader(const TableReader& reader, std::string_view line, long number) {
    // Once the table has started, a line that begins with '#' is data like any other.
    if (reader.started() || !(blank(line) || line.starts_with('#')))
        return false;
    if (const std::size_t bad = invalidUtf8(line); bad != std::string_view::npos)
        reader.fail(number, characterColumn(line, bad), {}, "not UTF-8");
    return true;
}

struct CsvCell {
    std::string text;
    long line = 0;
};

// Records of RFC 4180 CSV through libcsv in strict mode; each cell knows the line it ends on.
class CsvRecords {
  public:
    CsvRecords() {
        // CSV_STRICT makes csv_parse stop at a misplaced quote, and CSV_STRICT_FINI makes csv_fini
        // fail on an open one. feed() and finish() depend on these to report errors.
        if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw std::bad_alloc();
    }
    ~CsvRecords() { csv_free(&parser_); }
    // A copy would share the buffer inside the parser, and both destructors would free it.
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    // Feeds one physical line; false on a misplaced quote.
    bool feed(std::string_view line, long number) {
        // Set before parsing, because onCell reads it while csv_parse runs. csv_parse returns the
        // bytes it took, and fewer than given means an error.
        line_ = number;
        return csv_parse(&parser_, line.data(), line.size(), onCell, onRecordEnd, this) == line.size();
    }
    // False when a quoted cell is still open.
    bool finish() { return csv_fini(&parser_, onCell, onRecordEnd, this) == 0; }

    // Complete records that wait to be read. A line inside a quoted cell adds none; readCsv
    // empties the list after each line.
    std::vector<std::vector<CsvCell>> records;

  private:
    // libcsv calls back through plain function pointers, so these are static and get the object
    // through self. A std::string cannot be built from null, hence the test of data.
    static void onCell(void* data, std::size_t size, void* self) {
        auto* r = static_cast<CsvRecords*>(self);
        r->current_.push_back(
            {data ? std::string(static_cast<const char*>(data), size) : std::string(), r->line_});
    }
    static void onRecordEnd(int /*terminator*/, void* self) {
        auto* r = static_cast<CsvRecords*>(self);
        r->records.push_back(std::move(r->current_));
        // A vector that was moved from is in an unspecified state; clearing it makes sure the next
        // record starts empty.
        r->current_.clear();
    }

    csv_parser parser_{};
    long line_ = 0;
    std::vector<CsvCell> current_;
};

// Reads the records as their lines come: the rows kept, not the file's text, take the memory.
Table readCsv(const NextLine& nextLine, const std::string& name) {
    TableReader reader(name);
    CsvRecords csv;
    long number = 0;
    long headerLine = 0;
    std::vector<CsvCell> header;
    std::vector<std::size_t> seen;
    std::vector<std::size_t> columnOf; // schema column of each header cell
    // Finds where the file put schema column i. Numbers in seen start at 1, hence c - 1; a column
    // the file lacks gives 0 and the header the schema would use.
    const auto where = [&](std::size_t i) {
        const std::size_t c = seen[i];
        return std::pair{c, c > 0 ? header[c - 1].text : reader.schema().headerCell(i)};
    };
    const auto readRecord = [&](const std::vector<CsvCell>& record) {
        // Cells are checked for UTF-8 before anything reads them.
        for (std::size_t c = 0; c < record.size(); ++c)
            if (invalidUtf8(record[c].text) != std::string_view::npos)
                reader.fail(record[c].line, c + 1,
                            header.empty() || c >= header.size() ? std::string() : header[c].text,
                            "not UTF-8");
        // The first record is the header. A copy of it is kept because messages about later rows
        // quote its cells.
        if (header.empty()) {
            header = record;
            reader.startTable(header[0].line, 1, header[0].text);
            seen.assign(reader.schema().columns.size(), 0);
            // Only the first column has a fixed place. If the file's second column is the schema's
            // third, columnOf[1] is 2 and seen[2] is 2.
            for (std::size_t c = 0; c < header.size(); ++c)
                columnOf.push_back(reader.column(header[c].line, c + 1, header[c].text, seen));
            reader.checkRequired(header[0].line, seen);
            return;
        }
        const long line = record.front().line;
        // Short rows are not padded: with a cell missing, the values after it would land in the
        // wrong columns.
        if (record.size() != header.size())
            reader.fail(line, std::to_string(record.size()) + (record.size() == 1 ? " cell" : " cells") +
                                  " where the header has " + std::to_string(header.size()));
        reader.startRow(line);
        for (std::size_t c = 0; c < record.size(); ++c)
            reader.cell(columnOf[c], record[c].text, record[c].line, c + 1, header[c].text);
        reader.endRow(where);
    };
    const auto readRecords = [&] {
        for (const std::vector<CsvCell>& record : csv.records)
            readRecord(record);
        csv.records.clear();
    };
    std::string_view line;
    while (nextLine(line)) {
        ++number;
        // headerLine and not reader.started() decides here. A header with a quoted cell over
        // several lines has not started the table yet, and its later lines must reach the parser
        // even when they are blank or begin with '#'.
        if (headerLine == 0 && skipBeforeHeader(reader, line, number))
            continue;
        if (headerLine == 0)
            headerLine = number;
        if (!csv.feed(line, number))
            reader.fail(number,
                        "misplaced quote: a quoted cell must end right before a comma or line break, and "
                        "an unquoted cell may hold no quote");
        readRecords();
    }
    // Also completes a last record that has no line break, which is why the records are read once
    // more below.
    if (!csv.finish())
        reader.fail(number, "a quoted cell is still open at the end of the file");
    readRecords();
    if (header.empty())
        reader.fail(number + 1, "no header line: the table is empty");
    return reader.finish(number + 1);
}

// The keys of a line's object in the order written: the object itself keeps them sorted, which
// keeps its building logarithmic in a line of many keys.
nlohmann::json parseLine(std::string_view line, std::vector<std::string>& keys) {
    // A key written twice is listed twice here though the object holds it once, which lets
    // column() refuse it. Depth 1 leaves out the keys of nested objects, and returning true keeps
    // every value.
    keys.clear();
    return nlohmann::json::parse(
        line.begin(), line.end(),
        [&keys](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::key && depth == 1)
                keys.push_back(parsed.get<std::string>());
            return true;
        });
}

Table readJsonLines(const NextLine& nextLine, const std::string& name) {
    TableReader reader(name);
    long number = 0;
    std::string_view line;
    std::vector<std::string> keys;
    while (nextLine(line)) {
        ++number;
        if (skipBeforeHeader(reader, line, number) || blank(line))
            continue;
        // UTF-8 is checked first, since characterColumn() counts characters only in valid text.
        // The depth check then comes before the parser builds anything.
        if (const std::size_t bad = invalidUtf8(line); bad != std::string_view::npos)
            reader.fail(number, characterColumn(line, bad), {}, "not UTF-8");
        if (const auto deep = tooDeepAt(line))
            reader.fail(number, characterColumn(line, *deep), {}, tooDeepText("a table's line"));
        nlohmann::json object;
        try {
            object = parseLine(line, keys);
        } catch (const nlohmann::json::parse_error& e) {
            // Its message ends in what went wrong, after the position it counts itself.
            std::string what = e.what();
            if (const std::size_t colon = what.find(": ", what.find("column")); colon != std::string::npos)
                what.erase(0, colon + 2);
            // The parser counts bytes from 1 and may point one past the end. In a line of 10 ASCII
            // bytes that breaks off, byte 11 gives offset 10 and column 11.
            reader.fail(number, characterColumn(line, std::min<std::size_t>(e.byte, line.size() + 1) - 1), {},
                        "not JSON: " + shortParseError(what));
        } catch (const nlohmann::json::exception& e) {
            // A number past the double range, for one: refused like any other line that is no JSON.
            std::string what = e.what();
            // Drops the library's bracketed error name in front of the message.
            if (const std::size_t bracket = what.find("] "); bracket != std::string::npos)
                what.erase(0, bracket + 2);
            reader.fail(number, "not JSON: " + shortParseError(what));
        }
        // An empty object is refused too, because the kind is taken from keys.front() below.
        if (!object.is_object() || object.empty())
            reader.fail(number, "not a JSON object with the row's cells");
        // The first key of the first object decides the kind; in later lines the keys may come in
        // any order.
        if (!reader.started())
            reader.startTable(number, 0, keys.front());
        // Each line names its own columns, so unlike in CSV this record is made anew per row and
        // the required columns are checked per row.
        std::vector<std::size_t> seen(reader.schema().columns.size(), 0);
        std::vector<std::string> headers(seen.size());
        reader.startRow(number);
        std::size_t position = 0;
        for (const std::string& key : keys) {
            const nlohmann::json& value = object[key];
            const std::size_t i = reader.column(number, 0, key, seen);
            seen[i] = ++position; // column() wants it non-zero; messages name the key alone
            headers[i] = key;
            const bool numeric = reader.schema().columns[i].type == CellType::number;
            // null is an empty cell, yet its column counts as named: a required one passes
            // checkRequired() and fails in endRow() with "no value".
            if (value.is_null())
                continue;
            // The JSON type must fit the column, so a number in quotes is refused in a numeric
            // column.
            if (numeric && value.is_number())
                reader.number(i, value.get<double>(), value.dump());
            else if (!numeric && value.is_string())
                reader.cell(i, value.get<std::string>(), number, 0, key);
            else
                reader.fail(number, 0, key,
                            excerpt(value.dump()) +
                                (numeric ? " is not a number" : " is not a text: give it in quotes"));
        }
        reader.checkRequired(number, seen);
        reader.endRow([&](std::size_t i) {
            return std::pair<std::size_t, std::string>{0, headers[i].empty() ? reader.schema().headerCell(i)
                                                                             : headers[i]};
        });
    }
    return reader.finish(number + 1);
}

Table readLines(const NextLine& nextLine, const std::string& name) {
    // The comparison is exact: a name that ends in ".JSONL" is read as CSV.
    if (std::filesystem::path(name).extension() == ".jsonl")
        return readJsonLines(nextLine, name);
    return readCsv(nextLine, name);
}

} // namespace

Table readTable(const std::filesystem::path& file) {
    const std::string name = file.string();
    try {
        RegularFile in(name, catalogueMaxBytes, "a catalogue");
        const NextLine lines = linesOf(in);
        bool first = true;
        return readLines(
            [&](std::string_view& line) {
                if (!lines(line))
                    return false;
                // A byte order mark would otherwise become part of the first header cell, which
                // then names no kind of table.
                if (first && line.starts_with("\xEF\xBB\xBF"))
                    line.remove_prefix(3);
                first = false;
                return true;
            },
            name);
    } catch (const FileReadError& e) {
        // A failed system call gets an introduction before its error text; with error 0 the
        // message is already a full statement, such as that of a folder.
        throw TableError(name, 0, 0, {},
                         e.error() != 0 ? std::string("cannot be read: ") + e.what() : e.what());
    }
}

Table readTableText(std::string_view text, const std::string& name) {
    // No file is opened: the name picks the format by its extension and appears in messages.
    return readLines(linesOf(text), name);
}

// Tries a non-empty environment variable, then a folder beside the program, then the built-in
// path. For a program at /opt/x/bin/p the second is /opt/x/share/varnesk. The error_code overloads
// let a failed lookup fall through to the next choice without throwing.
std::filesystem::path dataDirectory() {
    if (const char* folder = std::getenv("VARNESK_DATA_DIR"); folder && *folder)
        return folder;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = program.parent_path().parent_path() / "share" / "varnesk";
        if (std::filesystem::is_directory(beside, error))
            return beside;
    }
    return VARNESK_INSTALLED_DATA_DIR;
}

Catalogue Catalogue::installed(const std::filesystem::path& folder) {
    Catalogue c;
    for (const TableSchema& schema : tableSchemas()) {
        const std::filesystem::path file = folder / schema.file;
        std::error_code error;
        // A missing file is no error; the catalogue then has no table of that kind and table()
        // gives null.
        if (!std::filesystem::exists(file, error))
            continue;
        Table table = readTable(file);
        // The kind comes from the file's header and not from its name, so a table stored under
        // another's file name is caught here.
        if (&table.schema() != &schema)
            throw TableError(file.string(), table.headerLine_, 1, std::string(table.schema().key().name),
                             "a " + std::string(table.schema().kind) + " table where the " +
                                 std::string(schema.kind) + " table belongs");
        c.add(std::move(table));
    }
    return c;
}

void Catalogue::addFile(const std::filesystem::path& file) {
    // The file is read and checked in full before anything is added, so a throw leaves the
    // catalogue unchanged.
    Table table = readTable(file);
    if (!table.schema().userRows)
        throw TableError(file.string(), table.headerLine_, 1, std::string(table.schema().key().name),
                         "the " + std::string(table.schema().kind) +
                             " table is installed with the program and takes no rows of one's own");
    add(std::move(table));
}

// Keeps one table per kind. Rows added to an existing table replace those with the same key, which
// lets a user's row override an installed one.
void Catalogue::add(Table table) {
    for (Table& t : tables_)
        if (&t.schema() == &table.schema()) {
            t.add(std::move(table));
            return;
        }
    tables_.push_back(std::move(table));
}

// The pointer goes into tables_ and may become invalid when a table of a new kind is added.
const Table* Catalogue::table(std::string_view kind) const {
    for (const Table& t : tables_)
        if (t.schema().kind == kind)
            return &t;
    return nullptr;
}

const TableRow* Catalogue::find(std::string_view kind, std::string_view key) const {
    const Table* t = table(kind);
    return t ? t->find(key) : nullptr;
}

Catalogue& programCatalogue() {
    // Read at the first call. If that throws, the next call tries again. The reference is mutable,
    // so files added through it are seen by later callers.
    static Catalogue catalogue = Catalogue::installed();
    return catalogue;
}

} // namespace varnesk
