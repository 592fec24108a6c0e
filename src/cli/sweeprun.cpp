/*
 * Turns --sweep texts into axes and computes every combination of their values through runDesigns.
 * parseSweeps comes first and refuses bad input before any design is computed, including a grid
 * over the limit. runSweep then describes the grid with two callbacks: one hands out ranges of
 * grid indices, the other writes the design for one index. No list of designs is ever stored,
 * because an index and the axes are enough to rebuild its texts.
 */
#include "sweeprun.h"

#include "interruption.h"
#include "model/fieldnames.h"
#include "number/numbertext.h"
#include "suggest.h"
#include "usageerror.h"
#include "utf8text.h"

#include <charconv>
#include <cmath>
#include <iostream>

namespace varnesk::cli {

namespace {

// Designs computed together: enough to make the hand-over between threads cheap beside them.
constexpr std::uint64_t chunkDesigns = 128;

// The word whose action writes each field (empty where none does): a value swept into such
// a field would never be used.
std::vector<std::string_view> fieldWriters(const PageSpec& page, const std::vector<Action>& actions) {
    // Indexed by field id. A later action overwrites an earlier one's entry, so the error message
    // names the last action that writes the field.
    std::vector<std::string_view> writers(page.fields.size());
    for (const Action& a : actions) {
        if (a.kind == Action::Kind::clear)
            for (const FieldId f : page.clearIds())
                writers[f] = "clear";
        if (a.kind == Action::Kind::chain)
            for (const FieldId f : a.chain->results())
                writers[f] = a.chain->chain().action;
    }
    return writers;
}

// Reads FROM or TO in the user's decimal symbol; which is the word the message uses for it. A
// number too large for a double gets its own wording, so it is not taken for a typing error.
double readEnd(std::string_view text, std::string_view which, const std::string& sweep,
               DecimalSymbol symbol) {
    const ReadResult r = parseNumber(text, symbol);
    if (r.status != ReadStatus::ok)
        throw UsageError("--sweep '" + sweep + "': " + std::string(which) + " '" + validUtf8(text) +
                         "' is not a number" +
                         (r.status == ReadStatus::outOfRange ? " within the double range" : "") +
                         " (decimal symbol '" + std::string(symbol.utf8()) + "')");
    return r.value;
}

std::uint64_t readCount(std::string_view text, const std::string& sweep) {
    std::uint64_t count = 0;
    // The whole text must be used up: "41" passes, while "4x", "" and "0" are refused. On overflow
    // from_chars still consumes all the digits but leaves count at 0, so the zero test applies
    // only when there was no error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    const bool digitsOnly = !text.empty() && end == text.data() + text.size() && text.front() != '-';
    if (!digitsOnly || (error == std::errc() && count == 0))
        throw UsageError("--sweep '" + sweep + "': COUNT '" + validUtf8(text) +
                         "' is not a whole number of values, 1 or more");
    // A count beyond 64 bits is beyond the grid's limit all the same.
    return error == std::errc() ? count : maxSweepDesigns + 1;
}

} // namespace

std::vector<SweepAxis> parseSweeps(const PageSpec& page, const std::vector<std::string>& sweeps,
                                   const RunOptions& options) {
    const std::vector<std::string_view> writers = fieldWriters(page, options.items.actions);
    std::vector<bool> swept(page.fields.size(), false);
    std::vector<SweepAxis> axes;
    for (const std::string& raw : sweeps) {
        // The cleaned copy is for messages only; the parsing works on the raw text, so positions
        // and slices refer to what was typed.
        const std::string sweep = validUtf8(raw);
        const std::string_view text = raw;
        const auto eq = text.find('=');
        // In "Vor=60:100:41" eq is 3 and the colons are at 6 and 10, giving "60", "100" and "41".
        // The search starts at the equals sign, so a colon within the name is not taken as a
        // separator; a third colon after it is refused.
        const auto colon1 = text.find(':', eq == std::string_view::npos ? 0 : eq);
        const auto colon2 = colon1 == std::string_view::npos ? colon1 : text.find(':', colon1 + 1);
        if (eq == std::string_view::npos || colon2 == std::string_view::npos ||
            text.find(':', colon2 + 1) != std::string_view::npos)
            throw UsageError("--sweep '" + sweep + "': give NAME=FROM:TO:COUNT, as in Vor=60:100:41");
        const std::string_view name = text.substr(0, eq);
        // The checks below compare field ids, not names, so sweeping a field once by its name and
        // once by an alias still counts as twice.
        const auto field = findFieldOrAlias(page, name);
        if (!field)
            throw UsageError("page " + std::string(page.key) + " has no field '" + validUtf8(name) +
                             "' (in --sweep '" + sweep + "')" + didYouMean(name, fieldNamesAndAliases(page)));
        if (!writers[*field].empty())
            throw UsageError("--sweep '" + sweep + "': " + std::string(name) + " is a result that " +
                             std::string(writers[*field]) +
                             " writes, so the swept values would be overwritten");
        if (swept[*field])
            throw UsageError("--sweep '" + sweep + "': " + std::string(name) + " is swept twice");
        for (const Action& set : options.sets)
            if (set.field == *field)
                throw UsageError("--sweep '" + sweep + "': " + std::string(name) +
                                 " is also set by the item '" + std::string(name) + "=" + set.text + "'");
        swept[*field] = true;
        SweepAxis axis;
        axis.field = *field;
        axis.from = readEnd(text.substr(eq + 1, colon1 - eq - 1), "FROM", sweep, options.symbol);
        axis.to = readEnd(text.substr(colon1 + 1, colon2 - colon1 - 1), "TO", sweep, options.symbol);
        axis.count = readCount(text.substr(colon2 + 1), sweep);
        // Both ends can be finite while their distance is not: from -1e308 to 1e308 it is 2e308,
        // which overflows to infinity and would spoil the steps between them.
        if (!std::isfinite(axis.to - axis.from))
            throw UsageError("--sweep '" + sweep +
                             "': the distance from FROM to TO is beyond the double range");
        axes.push_back(axis);
    }
    // Checked after all axes are read, since the limit is on their product: 41 and 50 values make
    // 2050 designs, and the message would show "41 × 50". An overflowing COUNT shows up here as
    // the limit plus one.
    if (const std::uint64_t size = gridSize(axes); size > maxSweepDesigns) {
        std::string counts;
        for (const SweepAxis& a : axes)
            counts += (counts.empty() ? "" : " × ") + std::to_string(a.count);
        throw UsageError("the sweep's grid of " + counts + " designs is larger than the " +
                         std::to_string(maxSweepDesigns) + " designs one run computes");
    }
    return axes;
}

int runSweep(const PageSpec& page, const std::vector<SweepAxis>& axes, const RunOptions& options) {
    const std::uint64_t total = gridSize(axes);
    std::uint64_t next = 0;
    // Calls must come one at a time, as they share next. It returns whether more chunks follow, so
    // false comes with the last filled chunk: 300 designs give chunks of 128, 128 and 44, with
    // false on the third, and 256 give two with no empty one after them.
    const auto read = [&](DesignChunk& chunk) {
        chunk.first = next;
        chunk.designs = static_cast<std::size_t>(std::min(chunkDesigns, total - next));
        next += chunk.designs;
        return next < total;
    };
    // Depends only on the chunk's own start and the index, not on next, so chunks can be filled in
    // any order while later ones are being read.
    const auto fill = [&](const DesignChunk& chunk, std::size_t index, FieldArray& texts) {
        setGridPoint(axes, chunk.first + index, texts, options.symbol);
    };
    std::vector<FieldId> swept;
    for (const SweepAxis& a : axes)
        swept.push_back(a.field);
    // Must be in place before the run starts and stays until the function returns, so it also
    // covers the summary.
    const InterruptionGuard guard;
    const Tally tally = runDesigns(page, options, total, read, fill, swept);
    // An interrupted run reports the designs done so far and takes its status from there; the
    // summary and the usual exit status are skipped.
    if (tally.interrupted)
        return reportInterruption(tally.designs);
    std::cerr << "varnesk-cli: " << tally.designs << (tally.designs == 1 ? " design" : " designs")
              << " computed, " << tally.passing << " passing; a calculation stopped early in "
              << tally.stopped << ", a warning or error check fired on " << tally.serious << '\n'
              << checkCounts(page, tally, "designs");
    return exitStatus(tally, options);
}

} // namespace varnesk::cli
