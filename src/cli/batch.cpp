#include "batch.h"

#include "csvreader.h"
#include "report.h"
#include "suggest.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

namespace varnesk::cli {

namespace {

constexpr std::size_t flushSize = 1 << 16;

// Output collected in one buffer and written in large pieces: a write per row would cost
// more than the row's calculation.
class Output {
  public:
    Output() { buffer_.reserve(2 * flushSize); }
    std::string& buffer() { return buffer_; }
    void rowDone() {
        if (buffer_.size() >= flushSize)
            flush();
    }
    void flush() {
        writeStandardOutput(buffer_);
        buffer_.clear();
    }

  private:
    std::string buffer_;
};

// The same object as the single form prints, built once; each row only replaces the texts
// in place so that their strings keep their buffers.
class JsonRow {
  public:
    JsonRow(const PageSpec& page, DecimalSymbol symbol, const FieldArray& texts)
        : json_(pageJson(page, symbol, texts, {})) {
        for (auto& item : json_["fields"].items())
            slots_.push_back(&item.value().get_ref<std::string&>());
        stops_ = &json_["stops"];
    }
    void append(std::string& out, const FieldArray& texts, const std::vector<Stop>& stops) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            slots_[i]->assign(texts[static_cast<FieldId>(i)]);
        stops_->clear();
        for (const Stop& s : stops)
            stops_->push_back(stopJson(s));
        out += dumpJson(json_);
        out += '\n';
    }

  private:
    nlohmann::ordered_json json_;
    std::vector<std::string*> slots_;
    nlohmann::ordered_json* stops_ = nullptr;
};

std::size_t readInput(Output& output, char* buffer, std::size_t size) {
    // Whatever is done goes out before waiting for more input, so rows stream.
    output.flush();
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot read standard input");
    }
}

std::vector<FieldId> readHeader(const PageSpec& page, const CsvRow* header) {
    if (!header)
        throw CsvError(1, "the input is empty; its first line must name the columns");
    std::vector<FieldId> columns;
    std::vector<bool> seen(page.fields.size(), false);
    for (std::size_t i = 0; i < header->size; ++i) {
        const std::string& name = header->cells[i];
        const auto field = page.find(name);
        if (!field)
            throw CsvError(header->line, "unknown column '" + name + "': page " + std::string(page.key) +
                                             " has no such field" + didYouMean(name, fieldNames(page)));
        if (seen[*field])
            throw CsvError(header->line, "column '" + name + "' appears twice");
        seen[*field] = true;
        columns.push_back(*field);
    }
    return columns;
}

} // namespace

int runBatch(const PageSpec& page, DecimalSymbol symbol, bool json, const std::vector<Action>& actions) {
    Output output;
    CsvReader reader([&output](char* buffer, std::size_t size) { return readInput(output, buffer, size); });

    FieldArray defaults(page);
    resetToDefaults(page, defaults, symbol);
    FieldArray texts(page);
    std::vector<Stop> stops;
    JsonRow jsonRow(page, symbol, defaults);
    long rows = 0;
    long stoppedRows = 0;

    try {
        const std::vector<FieldId> columns = readHeader(page, reader.next());
        if (!json) {
            std::string& out = output.buffer();
            for (const FieldSpec& f : page.fields) {
                appendCsvCell(out, f.name);
                out += ',';
            }
            out += "stops\r\n";
        }
        while (const CsvRow* row = reader.next()) {
            if (row->size != columns.size())
                throw CsvError(row->line, std::to_string(row->size) + (row->size == 1 ? " cell" : " cells") +
                                              " where the header has " + std::to_string(columns.size()));
            texts.assignFrom(defaults.texts());
            for (std::size_t i = 0; i < columns.size(); ++i)
                texts.setText(columns[i], row->cells[i]);
            stops.clear();
            for (const Action& a : actions)
                runAction(page, texts, a, symbol, stops);

            std::string& out = output.buffer();
            if (json) {
                jsonRow.append(out, texts, stops);
            } else {
                for (const std::string& t : texts.texts()) {
                    appendCsvCell(out, t);
                    out += ',';
                }
                appendCsvCell(out, describeStops(stops));
                out += "\r\n";
            }
            ++rows;
            if (!stops.empty())
                ++stoppedRows;
            output.rowDone();
        }
    } catch (const CsvError& e) {
        output.flush();
        std::cerr << "varnesk-cli: " << e.what() << '\n';
        return 2;
    }
    output.flush();
    if (stoppedRows > 0) {
        std::cerr << "varnesk-cli: a calculation stopped early in " << stoppedRows << " of " << rows
                  << (rows == 1 ? " row" : " rows") << " (see the stops " << (json ? "lists" : "column")
                  << ")\n";
        return 3;
    }
    return 0;
}

} // namespace varnesk::cli
