#pragma once

// Data tables (catalogues) read from files: CSV with the units in its header, or JSON lines.
// Each kind of table has a schema, and a file is checked against it as a whole before any of
// it is used.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnesk {

enum class CellType { number, text };

// One column of a kind of table: its header cell is "name [unit]", or "name" without a unit.
struct TableColumn {
    std::string_view name;
    std::string_view unit; // ASCII, "" for none
    CellType type = CellType::number;
    bool required = true;  // a file without the column is refused
    bool positive = false; // a number at or below 0 cannot exist (a dimension, an area)
};

class TableRow;

// Why a row's numbers cannot exist together, at one of its columns.
struct RowFault {
    std::string_view column;
    std::string what;
};
using RowCheck = std::optional<RowFault> (*)(const TableRow& row);

// A kind of table. Its first column holds the row's key and names the kind in a file's header;
// a text column "aliases" holds further keys, separated by ';'.
struct TableSchema {
    std::string_view kind;    // "e96", "core", "wire", "material"
    std::string_view file;    // the installed table, in the data folder
    bool userRows = true;     // whether a user's file may add rows
    std::string_view meaning; // what a row is, for messages and help
    std::vector<TableColumn> columns;
    RowCheck check = nullptr; // what a row's cells must hold together, beyond each column's own

    const TableColumn& key() const { return columns.front(); }
    std::optional<std::size_t> find(std::string_view column) const;
    std::string headerCell(std::size_t column) const; // "Ae [mm^2]"
};

// Every kind of table, in one place.
std::span<const TableSchema> tableSchemas();
const TableSchema* schemaOfKind(std::string_view kind);
// The kind whose key column a header starts with ("mantissa" names e96).
const TableSchema* schemaOfKeyColumn(std::string_view name);

// A file that cannot be used, with where: the file as named, its line (from 1, 0 for the whole
// file) and, where it lies in one, the column by its number (from 1, 0 for none) and header cell.
// what() shows control characters escaped.
class TableError : public std::runtime_error {
  public:
    TableError(std::string file, long line, std::size_t column, std::string header, const std::string& what);
    const std::string& file() const { return file_; }
    long line() const { return line_; }
    std::size_t column() const { return column_; }
    const std::string& header() const { return header_; }

  private:
    std::string file_;
    long line_;
    std::size_t column_;
    std::string header_;
};

// One row of a table: its cells in schema order.
class TableRow {
  public:
    const std::string& key() const { return key_; }
    const std::vector<std::string>& aliases() const { return aliases_; }
    // The number in a numeric column; nothing where an optional column was left empty or out.
    // Throws std::out_of_range for a column that the kind has not or that holds text.
    std::optional<double> number(std::string_view column) const;
    // The text of a text column ("" where left out); throws as number() does.
    const std::string& text(std::string_view column) const;
    // Where the row was read.
    const std::string& file() const { return file_; }
    long line() const { return line_; }

  private:
    friend class TableReader;
    friend class Table;
    const TableSchema* schema_ = nullptr;
    std::string key_;
    std::vector<std::string> aliases_;
    std::vector<std::string> texts_;
    std::vector<std::optional<double>> numbers_;
    std::string file_;
    long line_ = 0;
};

// The rows of one kind, found by key or alias.
class Table {
  public:
    explicit Table(const TableSchema& schema) : schema_(&schema) {}
    const TableSchema& schema() const { return *schema_; }
    const std::vector<TableRow>& rows() const { return rows_; }
    // The row whose key is `key` as written, else the row that has it as an alias; or null.
    const TableRow* find(std::string_view key) const;
    // Adds the rows of another table of the same kind: a row whose key is here already
    // replaces that row in its place, the others come after; their aliases find them first.
    void add(const Table& more);
    void add(Table&& more); // the same, taking the rows over

  private:
    friend class TableReader;
    friend class Catalogue;
    void indexAliases(std::span<const std::size_t> first);

    const TableSchema* schema_;
    std::vector<TableRow> rows_;
    std::map<std::string, std::size_t, std::less<>> keys_;
    std::map<std::string, std::size_t, std::less<>> aliases_;
    long headerLine_ = 0; // where the file's header was read
};

// Reads a table file of any kind: CSV (lines starting with '#' before the header are
// comments), or JSON lines where the name ends in ".jsonl": a regular file of at most
// catalogueMaxBytes, read a line at a time. Throws TableError.
Table readTable(const std::filesystem::path& file);
// Reads a table's text as readTable reads a file's, `name` standing for the file: JSON lines
// where it ends in ".jsonl", else CSV. Throws TableError.
Table readTableText(std::string_view text, const std::string& name);

// The folder of the installed tables: $VARNESK_DATA_DIR where set; else share/varnesk beside the
// program's bin folder (the build tree has one too); else where the program was installed to.
std::filesystem::path dataDirectory();

// The installed tables and the user's files on top of them.
class Catalogue {
  public:
    Catalogue() = default;
    // Every kind's installed table that the data folder holds. Throws TableError for a bad one.
    static Catalogue installed(const std::filesystem::path& folder = dataDirectory());

    // Reads a user's file and adds its rows on top of its kind's table. Throws TableError, and
    // then adds nothing.
    void addFile(const std::filesystem::path& file);

    // The table of a kind, or null when none was read.
    const Table* table(std::string_view kind) const;
    // The row of a kind by key or alias, or null.
    const TableRow* find(std::string_view kind, std::string_view key) const;

  private:
    void add(Table table);
    std::vector<Table> tables_;
};

// The catalogue the programs work with: the installed tables, read when first asked for, and
// the files the user added since. Change it only while no calculation runs.
Catalogue& programCatalogue();

} // namespace varnesk
