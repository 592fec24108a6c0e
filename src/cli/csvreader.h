#pragma once

#include <csv.h>

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnesk::cli {

// Bad CSV input, with the line it was found on (counted from 1).
class CsvError : public std::runtime_error {
  public:
    CsvError(long line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    long line() const { return line_; }

  private:
    long line_;
};

// One record. Its cells keep their buffers from row to row; only the first `size` count.
struct CsvRow {
    std::vector<std::string> cells;
    std::size_t size = 0;
    long line = 0; // where the record starts
};

// Streams RFC 4180 records (quoted cells, doubled quotes, separators and line breaks inside
// quotes, CRLF or LF) through libcsv in strict mode, with cells separated by `delimiter`. Blank lines are
// skipped, cells are taken as they stand (spaces kept), text that is not UTF-8 is mended, and a byte order
// mark at the start is dropped. Holds one record at a time, whatever the input's length.
class CsvReader {
  public:
    // Fills the buffer with up to `size` bytes; 0 at the end of the input.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    explicit CsvReader(Source source, char delimiter = ',');
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next record, valid until the next call; null at the end. Throws CsvError. Its
    // cells may be swapped for others, whose buffers the reader then reuses.
    CsvRow* next();

    // Whether next() would have to ask the source for more input before it can return a
    // record: nothing is left to hand out, and what was read holds no further line end.
    bool needsInput() const;

  private:
    static void onCell(void* data, std::size_t size, void* self);
    static void onRecordEnd(int terminator, void* self);
    void feedNextPiece();
    void finish();

    Source source_;
    char delimiter_;
    csv_parser parser_{};
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool inputEnded_ = false;
    bool finished_ = false;
    bool started_ = false;

    long line_ = 1; // physical line of the next byte fed
    bool atLineStart_ = true;
    bool insideQuotes_ = false; // by the parity of the quotes fed so far
    long recordLine_ = 1;

    CsvRow current_;
    std::vector<CsvRow> ready_; // records completed by the last piece fed (more than one
                                // only where a lone CR ends records)
    std::size_t readyCount_ = 0;
    std::size_t readyTaken_ = 0;
};

// Writes cells as RFC 4180 output wants them: quoted, with inner quotes doubled, when they
// hold the delimiter, a quote or a line break, or start or end with a blank.
class CsvWriter {
  public:
    explicit CsvWriter(char delimiter = ',');
    char delimiter() const { return delimiter_; }
    void appendCell(std::string& out, std::string_view cell) const;

  private:
    char delimiter_;
    // A table rather than find_first_of, which runs memchr over the set for every character.
    std::array<bool, 256> special_{};
};

} // namespace varnesk::cli
