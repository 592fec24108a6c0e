#include "pipeline.h"

#include "design/coresearch.h"
#include "designoutput.h"
#include "interruption.h"
#include "progress.h"
#include "rowwriter.h"

#include <oneapi/tbb/concurrent_queue.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>
#include <sched.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace varnesk::cli {

namespace {

// Output collected and written in large pieces: a write per design would cost more than the
// design's calculation.
constexpr std::size_t flushSize = 1 << 16;
// Chunks under way at once, per thread: enough to keep every thread busy while one chunk
// waits its turn to be written.
constexpr std::size_t chunksPerJob = 4;

// One thread's texts and writer, reused from design to design.
class Worker {
  public:
    Worker(const PageSpec& page, const RunOptions& options, const FieldArray& base,
           const std::vector<FieldId>& typed)
        : page_(page), options_(options), base_(base), texts_(std::make_unique<FieldArray>(page)),
          start_(page), session_(page, options.symbol, *texts_), typed_(typed),
          writer_(page, options.symbol, options.json, options.delimiter, options.checks,
                  options.builds() ? &options.buildSettings : nullptr, options.autoCore) {
        for (const Action& a : options.sets)
            if (a.kind == Action::Kind::setText)
                typed_.push_back(a.field);
    }

    // The items on the texts, with the build at its place on `core`; whether the design passes.
    bool runOne(const CoreShape* core) {
        // The design's own texts count as given, as NAME=TEXT items do, until a clear.
        session_.restart();
        for (FieldId id : typed_)
            session_.setComputed(id, true);
        if (core)
            typeCoreArea(*texts_, page_, *core, options_.symbol);
        pressItems(session_, options_.items, core,
                   core ? options_.catalogues->wires : std::span<const WireSize>(), options_.buildSettings);
        // Which checks fire without their messages, judged by the rule of passes.
        session_.findFiring(options_.checks, firing_, values_);
        serious_ = std::ranges::any_of(firing_, [](const CheckSpec* c) { return failsDesign(c->level); });
        if (const BuildSheet* sheet = session_.sheet())
            serious_ = serious_ || !passes(sheet->checks, {});
        return session_.stops().empty() && !serious_;
    }

    void compute(DesignChunk& chunk, const DesignFiller& fill) {
        chunk.out.clear();
        Tally& tally = chunk.tally;
        tally = {};
        tally.fired.assign(page_.checks.size(), 0);
        for (std::size_t i = 0; i < chunk.designs; ++i) {
            if (interrupted()) {
                chunk.cut = true;
                return;
            }
            texts_->assignFrom(base_);
            fill(chunk, i, *texts_);
            if (options_.autoCore)
                search();
            else
                runOne(options_.core);
            for (const CheckSpec* c : firing_)
                ++tally.fired[static_cast<std::size_t>(c - page_.checks.data())];
            const bool serious = serious_;
            const bool stopped = !session_.stops().empty();
            const bool passing = !stopped && !serious;
            ++tally.designs;
            tally.stopped += stopped ? 1 : 0;
            tally.serious += serious ? 1 : 0;
            tally.passing += passing ? 1 : 0;
            if (passing || !options_.passingOnly) {
                writer_.append(chunk.out, *texts_, session_.stops(), firing_, session_.sheet(),
                               options_.autoCore ? &unchanged_ : nullptr);
                tally.stoppedWritten += stopped ? 1 : 0;
                tally.seriousWritten += serious ? 1 : 0;
            }
        }
    }

  private:
    // Why the design last run fails, by the rule of the search over cores; with `worded` each
    // check's message in full, else only what the search compares.
    std::vector<FailureReason> failures(bool worded) {
        fired_.clear();
        for (const CheckSpec* c : firing_)
            fired_.push_back(worded ? describeFiring(*c, page_, *texts_, options_.symbol, options_.checks)
                                    : FiredCheck{c, c->id, c->level, {}, {}, {}});
        if (const BuildSheet* sheet = session_.sheet())
            fired_.insert(fired_.end(), sheet->checks.begin(), sheet->checks.end());
        return designFailures(page_, fired_, session_.stops(), session_.sheet());
    }

    // --core auto on the design's own texts, by the single design's rule (design/coresearch.h):
    // the smallest core that passes, else the smallest on which nothing fails but what fails on
    // every core, which unchanged_ words; with none, the largest tried. That core's run is kept.
    // The attempts judge without the checks' messages; only the core that words what no core
    // changes has them written.
    void search() {
        start_.assignFrom(*texts_);
        bool first = true;
        const auto run = [&](const CoreShape& core) {
            if (!first)
                texts_->assignFrom(start_);
            first = false;
            runOne(&core);
        };
        const auto attempt = [&](const CoreShape& core) {
            run(core);
            return failures(false);
        };
        const auto word = [&] { return failures(true); };
        unchanged_ = runCoreSearch(options_.catalogues->cores, {.attempt = attempt, .word = word, .run = run})
                         .search.unchanged;
    }

    const PageSpec& page_;
    const RunOptions& options_;
    const FieldArray& base_;
    std::unique_ptr<FieldArray> texts_; // in place as the worker moves: the session keeps them
    FieldArray start_;                  // the design's texts before its words, for trying the next core
    DesignSession session_;
    std::vector<FiredCheck> fired_;
    std::vector<std::string> unchanged_; // --core auto: what no core changes, worded
    bool serious_ = false;
    std::vector<FieldId> typed_;
    std::vector<const CheckSpec*> firing_;
    std::vector<double> values_;
    RowWriter writer_;
};

// Chunks handed back after writing keep their buffers for the next designs.
class ChunkPool {
  public:
    DesignChunk* take() {
        DesignChunk* chunk = nullptr;
        if (!free_.try_pop(chunk)) {
            owned_.push_back(std::make_unique<DesignChunk>());
            chunk = owned_.back().get();
        }
        chunk->designs = 0;
        chunk->flushAfter = false;
        chunk->cut = false;
        chunk->inputDone = -1;
        return chunk;
    }
    void give(DesignChunk* chunk) { free_.push(chunk); }

  private:
    std::vector<std::unique_ptr<DesignChunk>> owned_; // touched by the input stage only
    tbb::concurrent_queue<DesignChunk*> free_;
};

} // namespace

void Tally::add(const Tally& other) {
    designs += other.designs;
    stopped += other.stopped;
    passing += other.passing;
    serious += other.serious;
    stoppedWritten += other.stoppedWritten;
    seriousWritten += other.seriousWritten;
    fired.resize(std::max(fired.size(), other.fired.size()));
    for (std::size_t i = 0; i < other.fired.size(); ++i)
        fired[i] += other.fired[i];
}

int exitStatus(const Tally& tally, const RunOptions& options) {
    if (tally.stoppedWritten > 0)
        return 3;
    return options.strict && tally.seriousWritten > 0 ? 4 : 0;
}

std::string checkCounts(const PageSpec& page, const Tally& tally, std::string_view designs) {
    std::string lines;
    for (std::size_t i = 0; i < tally.fired.size(); ++i)
        if (tally.fired[i] > 0)
            lines.append("varnesk-cli: check ")
                .append(page.checks[i].id)
                .append(" (")
                .append(levelName(page.checks[i].level))
                .append(") fired on ")
                .append(std::to_string(tally.fired[i]))
                .append(" of ")
                .append(std::to_string(tally.designs))
                .append(" ")
                .append(designs)
                .append("\n");
    return lines;
}

unsigned availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
}

Tally runDesigns(const PageSpec& page, const RunOptions& options, std::optional<std::uint64_t> total,
                 const ChunkReader& read, const DesignFiller& fill, const std::vector<FieldId>& typed) {
    FieldArray base(page);
    resetToDefaults(page, base, options.symbol);
    DesignSession setting(page, options.symbol, base);
    for (const Action& a : options.sets)
        setting.press(a);
    // Before the threads start: from now on they only copy it.
    base.readAll(options.symbol);

    std::string output = RowWriter(page, options.symbol, options.json, options.delimiter, options.checks,
                                   options.builds() ? &options.buildSettings : nullptr, options.autoCore)
                             .header();
    output.reserve(2 * flushSize);
    const auto flush = [&output] {
        writeStandardOutput(output);
        output.clear();
    };

    Progress progress(total);
    Tally tally;
    ChunkPool pool;
    bool ended = false;
    bool cut = false; // a chunk was cut short: nothing after it is written
    std::exception_ptr readError;
    tbb::enumerable_thread_specific<Worker> workers([&] { return Worker(page, options, base, typed); });

    // TBB runs no more threads than this allows, however many the arena asks for.
    const tbb::global_control threads(tbb::global_control::max_allowed_parallelism, options.jobs);
    tbb::task_arena arena(static_cast<int>(options.jobs));
    arena.execute([&] {
        tbb::parallel_pipeline(
            chunksPerJob * options.jobs,
            tbb::make_filter<void, DesignChunk*>(tbb::filter_mode::serial_in_order,
                                                 [&](tbb::flow_control& control) -> DesignChunk* {
                                                     if (ended || interrupted()) {
                                                         control.stop();
                                                         return nullptr;
                                                     }
                                                     DesignChunk* chunk = pool.take();
                                                     try {
                                                         ended = !read(*chunk);
                                                     } catch (...) {
                                                         readError = std::current_exception();
                                                         ended = true;
                                                     }
                                                     return chunk;
                                                 }) &
                tbb::make_filter<DesignChunk*, DesignChunk*>(tbb::filter_mode::parallel,
                                                             [&](DesignChunk* chunk) {
                                                                 workers.local().compute(*chunk, fill);
                                                                 return chunk;
                                                             }) &
                tbb::make_filter<DesignChunk*, void>(
                    tbb::filter_mode::serial_in_order, [&](DesignChunk* chunk) {
                        if (cut) {
                            pool.give(chunk);
                            return;
                        }
                        cut = chunk->cut;
                        output += chunk->out;
                        tally.add(chunk->tally);
                        const bool flushNow = chunk->flushAfter || output.size() >= flushSize;
                        const double inputDone = chunk->inputDone;
                        pool.give(chunk);
                        if (flushNow)
                            flush();
                        progress.update(tally.designs, inputDone);
                    }));
    });
    progress.clear();
    flush();
    tally.interrupted = interrupted();
    if (readError && !tally.interrupted)
        std::rethrow_exception(readError);
    return tally;
}

} // namespace varnesk::cli
