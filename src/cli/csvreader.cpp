/*
 * Reads CSV records from a stream of byte chunks and quotes cells for writing, with libcsv doing
 * the parsing. next() hands out finished rows; when none is left it pulls a chunk, feeds libcsv
 * one physical line, and the callbacks fill current_ and pass it to ready_. Line numbers and the
 * quote state are tracked beside the parser, so that rows and errors can name their line.
 */
#include "csvreader.h"

#include "utf8text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace varnesk::cli {

namespace {
constexpr std::size_t readSize = 1 << 16;

std::string delimiterName(char delimiter) {
    if (delimiter == ',')
        return "a comma";
    if (delimiter == '\t')
        return "a tab";
    return std::string("a '") + delimiter + "'";
}

// Every character of a cell counts: RFC 4180 keeps spaces.
int noSpace(unsigned char) {
    return 0;
}
} // namespace

// The strict flags make a misplaced quote, or a quoted cell left open at the end, an error that
// feedNextPiece and finish report.
CsvReader::CsvReader(Source source, char delimiter)
    : source_(std::move(source)), delimiter_(delimiter), buffer_(readSize) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser_, noSpace);
    // libcsv grows a cell's buffer by this much at a time (128 bytes by default): where realloc
    // copies, as under AddressSanitizer, a 10 MB cell would take quadratic time.
    csv_set_blk_size(&parser_, readSize);
}

CsvReader::~CsvReader() {
    csv_free(&parser_);
}

void CsvReader::onCell(void* data, std::size_t size, void* self) {
    CsvRow& row = static_cast<CsvReader*>(self)->current_;
    // Cells of earlier rows are kept for their storage, so `size`, not cells.size(), tells how
    // many belong to this record.
    if (row.size == row.cells.size())
        row.cells.emplace_back();
    std::string& cell = row.cells[row.size++];
    cell.clear();
    if (data)
        appendValidUtf8(cell, {static_cast<const char*>(data), size});
}

void CsvReader::onRecordEnd(int, void* self) {
    auto* r = static_cast<CsvReader*>(self);
    r->current_.line = r->recordLine_;
    if (r->readyCount_ == r->ready_.size())
        r->ready_.emplace_back();
    // Hands the row over without copying and gives current_ a used one to refill.
    std::swap(r->ready_[r->readyCount_++], r->current_);
    r->current_.size = 0;
    // A record ended by a lone CR is followed by the next on the same line.
    r->recordLine_ = r->line_;
}

CsvRow* CsvReader::next() {
    // Loops because a piece may complete no record, as inside a quoted cell that spans lines. Use
    // the returned row before calling again: a refill reuses it.
    while (readyTaken_ == readyCount_) {
        readyTaken_ = readyCount_ = 0;
        if (finished_)
            return nullptr;
        if (begin_ == end_ && !inputEnded_) {
            end_ = source_(buffer_.data(), buffer_.size());
            begin_ = 0;
            if (end_ == 0)
                inputEnded_ = true;
            if (!started_) {
                started_ = true;
                // A UTF-8 byte order mark is skipped at the very start only; later these bytes are
                // data.
                if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0)
                    begin_ = 3;
            }
        }
        if (begin_ < end_)
            feedNextPiece();
        else if (inputEnded_)
            finish();
    }
    return &ready_[readyTaken_++];
}

bool CsvReader::needsInput() const {
    return readyTaken_ == readyCount_ && !inputEnded_ &&
           std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) == nullptr;
}

void CsvReader::feedNextPiece() {
    // One physical line at a time (or what has arrived of it), so that errors and records
    // know their line.
    const char* start = buffer_.data() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    const std::size_t size = newline ? static_cast<std::size_t>(newline - start) + 1 : end_ - begin_;
    if (atLineStart_ && !insideQuotes_)
        recordLine_ = line_;
    atLineStart_ = false;
    if (csv_parse(&parser_, start, size, onCell, onRecordEnd, this) != size) {
        if (csv_error(&parser_) == CSV_EPARSE)
            throw CsvError(line_, "misplaced quote: a quoted cell must end right before " +
                                      delimiterName(delimiter_) +
                                      " or line break, and an unquoted cell may hold no quote");
        throw std::bad_alloc();
    }
    // Doubled quotes leave the parity alone: a line with five quotes changes the state, one with
    // four does not.
    if (std::count(start, start + size, '"') % 2 != 0)
        insideQuotes_ = !insideQuotes_;
    begin_ += size;
    if (newline) {
        ++line_;
        atLineStart_ = true;
    }
}

void CsvReader::finish() {
    // csv_fini also ends a last record without a line break; next() still delivers it before
    // returning null.
    finished_ = true;
    if (csv_fini(&parser_, onCell, onRecordEnd, this) != 0)
        throw CsvError(recordLine_, "a quoted cell is still open at the end of the input");
}

CsvWriter::CsvWriter(char delimiter) : delimiter_(delimiter) {
    for (const char c : {delimiter, '"', '\r', '\n'})
        special_[static_cast<unsigned char>(c)] = true;
}

void CsvWriter::appendCell(std::string& out, std::string_view cell) const {
    bool needsQuotes = !cell.empty() && (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' ||
                                         cell.back() == '\t');
    for (const char c : cell)
        needsQuotes |= special_[static_cast<unsigned char>(c)];
    if (!needsQuotes) {
        out.append(cell);
        return;
    }
    // The first call only measures: a"b needs 6 characters, two around it and one for the doubled
    // quote.
    const std::size_t needed = csv_write(nullptr, 0, cell.data(), cell.size());
    const std::size_t at = out.size();
    out.resize(at + needed);
    csv_write(out.data() + at, needed, cell.data(), cell.size());
}

} // namespace varnesk::cli
