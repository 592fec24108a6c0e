/*
 * Runs a page's items on designs that arrive as CSV on standard input. runBatch turns the header
 * into field ids once, then gives runDesigns two callbacks: read packs rows into a chunk, and fill
 * lays one packed row into a design's texts. Both index the chunk's flat cell array by the
 * header's column count, so the columns must be known before the first row. A signal surfaces as
 * Interrupted from readInput and bad input as CsvError; runBatch turns both into an exit status.
 */
#include "batch.h"

#include "csvreader.h"
#include "designoutput.h"
#include "interruption.h"
#include "model/fieldnames.h"
#include "suggest.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

namespace varnesk::cli {

namespace {

// Rows computed together: enough to make the hand-over between threads cheap beside them.
constexpr std::size_t chunkRows = 128;

// The next bytes of standard input. Waiting for them ends when a signal asks the run to end,
// whichever thread it reached: no row is read half.
std::size_t readInput(char* buffer, std::size_t size) {
    for (;;) {
        // Tested again on each pass: a signal that cuts poll or read short with EINTR leads back
        // here and ends the run if it asked for that.
        if (interrupted())
            throw Interrupted();
        // The wait has no time limit, so the second descriptor is what wakes it for a signal that
        // another thread took or that came just after the test above.
        pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptionDescriptor(), POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot read standard input");
        }
        // Looked at before the input, so an interruption wins even when bytes are ready too.
        if (ready[1].revents != 0)
            throw Interrupted();
        const ssize_t n = ::read(STDIN_FILENO, buffer, size);
        // Zero bytes, the end of the input, is passed on like any other count.
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot read standard input");
    }
}

bool inputWaiting() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // With a time limit of 0 poll returns at once; 0 ready descriptors means that a read would
    // block now. The end of the input counts as ready.
    return ::poll(&in, 1, 0) == 0;
}

// The size of standard input where it is a file, for the share read so far.
std::optional<double> inputSize() {
    struct stat s {};
    // A pipe or terminal has no size to measure against, and an empty file would make the share a
    // division by zero.
    if (::fstat(STDIN_FILENO, &s) != 0 || !S_ISREG(s.st_mode) || s.st_size <= 0)
        return std::nullopt;
    return static_cast<double>(s.st_size);
}

// Gives the field of each column in header order, so that columns[i] belongs to cell i of every
// row.
std::vector<FieldId> readHeader(const PageSpec& page, const CsvRow* header, const RunOptions& options) {
    if (!header)
        throw CsvError(1, "the input is empty; its first line must name the columns");
    std::vector<FieldId> columns;
    std::vector<bool> seen(page.fields.size(), false);
    for (std::size_t i = 0; i < header->size; ++i) {
        const std::string& name = header->cells[i];
        const auto field = findFieldOrAlias(page, name);
        if (!field)
            throw CsvError(header->line, "unknown column '" + name + "': page " + std::string(page.key) +
                                             " has no such field" +
                                             didYouMean(name, fieldNamesAndAliases(page)));
        if (options.builds() && *field == page.id("Ae"))
            throw CsvError(header->line, "column 'Ae' sets the field that --core types the core's Ae into");
        // Indexed by field and not by name, so a field's name and its alias in one header also
        // count as twice.
        if (seen[*field])
            throw CsvError(header->line, "column '" + name + "' appears twice");
        for (const Action& set : options.sets)
            if (set.field == *field)
                throw CsvError(header->line, "column '" + name + "' sets the field that the item '" + name +
                                                 "=" + set.text +
                                                 "' sets on every row; give it in one place");
        seen[*field] = true;
        columns.push_back(*field);
    }
    return columns;
}

} // namespace

int runBatch(const PageSpec& page, const RunOptions& options) {
    const InterruptionGuard guard;
    std::uint64_t bytesRead = 0;
    CsvReader reader(
        [&bytesRead](char* buffer, std::size_t size) {
            const std::size_t n = readInput(buffer, size);
            bytesRead += n;
            return n;
        },
        options.delimiter);
    const std::optional<double> size = inputSize();

    try {
        const std::vector<FieldId> columns = readHeader(page, reader.next(), options);
        // Whatever is done goes out before the input is waited for, so that rows stream.
        bool unflushed = true;
        // Returns false once the input has ended, and the chunk may still hold rows then: 300 rows
        // read without a pause come as 128, 128 and 44, the last with false.
        const auto read = [&](DesignChunk& chunk) {
            while (chunk.designs < chunkRows) {
                // The chunk goes out early, perhaps with no rows, when the next row would have to
                // wait. Clearing unflushed makes the following call wait in reader.next() instead
                // of handing over empty chunks in a loop; the next row sets it again.
                if (unflushed && reader.needsInput() && inputWaiting()) {
                    chunk.flushAfter = true;
                    unflushed = false;
                    return true;
                }
                CsvRow* row = reader.next();
                if (!row)
                    return false;
                if (row->size != columns.size())
                    throw CsvError(row->line, std::to_string(row->size) +
                                                  (row->size == 1 ? " cell" : " cells") +
                                                  " where the header has " + std::to_string(columns.size()));
                // Rows lie end to end: with 3 columns, design 2 takes cells 6 to 8.
                const std::size_t at = chunk.designs * columns.size();
                if (chunk.cells.size() < at + columns.size())
                    chunk.cells.resize(at + columns.size());
                // Swapping hands over the text without a copy and leaves the chunk's former string
                // in the reader's row.
                for (std::size_t i = 0; i < columns.size(); ++i)
                    chunk.cells[at + i].swap(row->cells[i]);
                ++chunk.designs;
                unflushed = true;
                // Counts bytes given to the reader, which can be ahead of the rows taken from it.
                if (size)
                    chunk.inputDone = static_cast<double>(bytesRead) / *size;
            }
            return true;
        };
        const auto fill = [&columns](const DesignChunk& chunk, std::size_t index, FieldArray& texts) {
            const std::string* cells = chunk.cells.data() + index * columns.size();
            for (std::size_t i = 0; i < columns.size(); ++i)
                texts.setText(columns[i], cells[i]);
        };
        const Tally tally = runDesigns(page, options, std::nullopt, read, fill, columns);
        if (tally.interrupted)
            return reportInterruption(tally.designs);
        const char* const rows = tally.designs == 1 ? " row" : " rows";
        if (tally.stopped > 0)
            std::cerr << "varnesk-cli: a calculation stopped early in " << tally.stopped << " of "
                      << tally.designs << rows
                      << (options.passingOnly
                              ? std::string(" (left out by --passing)")
                              : std::string(" (see the stops ") + (options.json ? "lists" : "column") + ")")
                      << '\n';
        if (options.strict && tally.serious > 0)
            std::cerr << "varnesk-cli: a warning or error check fired in " << tally.serious << " of "
                      << tally.designs << rows << (options.passingOnly ? " (left out by --passing)" : "")
                      << '\n'
                      << checkCounts(page, tally, "rows");
        return exitStatus(tally, options);
    } catch (const CsvError& e) {
        std::cerr << "varnesk-cli: " << e.what() << '\n';
        return 2;
    } catch (const Interrupted&) {
        // While the header was awaited.
        return reportInterruption(0);
    }
}

} // namespace varnesk::cli
