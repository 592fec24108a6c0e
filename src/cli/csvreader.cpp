#include "csvreader.h"

#include "utf8text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace varnesk::cli {

namespace {
constexpr std::size_t readSize = 1 << 16;

// Every character of a cell counts: RFC 4180 keeps spaces.
int noSpace(unsigned char) {
    return 0;
}
} // namespace

CsvReader::CsvReader(Source source) : source_(std::move(source)), buffer_(readSize) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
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
    std::swap(r->ready_[r->readyCount_++], r->current_);
    r->current_.size = 0;
    // A record ended by a lone CR is followed by the next on the same line.
    r->recordLine_ = r->line_;
}

const CsvRow* CsvReader::next() {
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
            throw CsvError(line_,
                           "misplaced quote: a quoted cell must end right before a comma or line break, "
                           "and an unquoted cell may hold no quote");
        throw std::bad_alloc();
    }
    if (std::count(start, start + size, '"') % 2 != 0)
        insideQuotes_ = !insideQuotes_;
    begin_ += size;
    if (newline) {
        ++line_;
        atLineStart_ = true;
    }
}

void CsvReader::finish() {
    finished_ = true;
    if (csv_fini(&parser_, onCell, onRecordEnd, this) != 0)
        throw CsvError(recordLine_, "a quoted cell is still open at the end of the input");
}

void appendCsvCell(std::string& out, std::string_view cell) {
    // A table rather than find_first_of, which runs memchr over the set for every character.
    static constexpr auto special = [] {
        std::array<bool, 256> table{};
        for (const unsigned char c : {',', '"', '\r', '\n'})
            table[c] = true;
        return table;
    }();
    bool needsQuotes = !cell.empty() && (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' ||
                                         cell.back() == '\t');
    for (const char c : cell)
        needsQuotes |= special[static_cast<unsigned char>(c)];
    if (!needsQuotes) {
        out.append(cell);
        return;
    }
    const std::size_t needed = csv_write(nullptr, 0, cell.data(), cell.size());
    const std::size_t at = out.size();
    out.resize(at + needed);
    csv_write(out.data() + at, needed, cell.data(), cell.size());
}

} // namespace varnesk::cli
