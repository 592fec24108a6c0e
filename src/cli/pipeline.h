#pragma once

#include "action.h"
#include "catalogue/buildcatalogue.h"
#include "design/designrun.h"
#include "model/checks.h"
#include "transformer/buildsheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnesk::cli {

// How the designs of a batch or a sweep are computed and written.
struct RunOptions {
    DecimalSymbol symbol;
    bool json = false;
    bool passingOnly = false; // write only the designs that pass (see Tally)
    char delimiter = ',';
    unsigned jobs = 1;
    std::vector<Action> sets; // NAME=TEXT items: applied to every design first
    DesignItems items;        // the words, run on every design in order, and where the build runs
    CheckOptions checks;      // what the checks compare with
    bool strict = false;      // a warning or an error of a check in a design written fails the run
    // The build: on this core, its Ae typed in first, or with autoCore on the smallest core on
    // which the design passes.
    const BuildCatalogues* catalogues = nullptr;
    const CoreShape* core = nullptr;
    bool autoCore = false;
    BuildSettings buildSettings;
    bool builds() const { return core || autoCore; }
};

// The cores this process may run on.
unsigned availableCores();

// What the designs came to. A design passes when its calculations all ran to their end and
// no check of level warning or error fired on it.
struct Tally {
    std::uint64_t designs = 0;
    std::uint64_t stopped = 0; // designs in which a calculation stopped early
    std::uint64_t passing = 0;
    std::uint64_t serious = 0;        // designs on which a warning or error check fired
    std::vector<std::uint64_t> fired; // designs each of the page's checks fired on, in its order
    // Designs written with a stop, and with a warning or an error.
    std::uint64_t stoppedWritten = 0;
    std::uint64_t seriousWritten = 0;
    // A signal ended the run (see interruption.h): the designs counted are those written, in order.
    bool interrupted = false;
    void add(const Tally& other);
};

// Designs read or generated together, and what they give.
struct DesignChunk {
    std::size_t designs = 0;
    std::vector<std::string> cells; // batch: the cells of each row, row after row
    std::uint64_t first = 0;        // sweep: the grid index of the first design
    bool flushAfter = false;        // the input waits: write out everything up to here
    bool cut = false;               // a signal ended its computing: `out` holds the designs before
    double inputDone = -1;          // the share of the input read so far, where known
    std::string out;
    Tally tally;
};

// The exit status for the designs written: 3 when a calculation stopped in one, 4 when a
// warning or error check fired on one under --strict, otherwise 0.
int exitStatus(const Tally& tally, const RunOptions& options);

// "varnesk-cli: check ID (LEVEL) fired on N designs", a line for each check that fired.
std::string checkCounts(const PageSpec& page, const Tally& tally, std::string_view designs);

// Fills a chunk with the next designs, in order; false once nothing follows them.
using ChunkReader = std::function<bool(DesignChunk&)>;
// Sets the texts of design `index` of a chunk on top of the common ones.
using DesignFiller = std::function<void(const DesignChunk&, std::size_t index, FieldArray&)>;

// Computes the designs `read` gives on options.jobs threads and writes them to standard
// output in their order as they are ready: a CSV header (unless JSON) and one row or line a
// design. Holds a few chunks at a time, however many designs there are. While it runs longer
// than a second and standard error is a terminal, a progress line (designs done of `total`
// where known) is kept on standard error. An exception thrown by `read` is thrown on after
// the designs before it have been written. Once a signal asks the run to end (interruption.h),
// no design is started; the designs finished before the first one left undone are written, each
// row whole, and the tally says it was interrupted.
// `typed` names the fields that `fill` sets in every design (batch columns, swept fields):
// the checks count them as given, like a field set by NAME=TEXT.
Tally runDesigns(const PageSpec& page, const RunOptions& options, std::optional<std::uint64_t> total,
                 const ChunkReader& read, const DesignFiller& fill, const std::vector<FieldId>& typed = {});

} // namespace varnesk::cli
