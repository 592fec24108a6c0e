/*
 * Carries one design from calculation to exit status. The run comes either from a search over the
 * cores or from a single direct call, and is held in one place that the sheet pointer and all
 * later output borrow from. Simulation, if asked for, adds its checks to a joined list that serves
 * both the printed checks and the strict verdict. Results go to standard output first, then
 * messages to standard error, then the requested files, and last the status is worked out from
 * what stopped, was missing or fired.
 */
#include "single.h"

#include "buildoutput.h"
#include "checkoutput.h"
#include "designoutput.h"
#include "explainoutput.h"
#include "insulationoutput.h"
#include "masfile.h"
#include "reportfile.h"
#if VARNESK_WITH_SIMULATION
#include "simulationoutput.h"
#endif
#include "utf8text.h"

#include <iostream>

namespace varnesk::cli {

int runSingle(const PageSpec& page, DecimalSymbol symbol, const SingleOptions& options,
              const DesignItems& items, const BuildRequest& build, const BuildCatalogues& catalogues) {
    // A report file also needs the explanations recorded. The printing below tests options.explain
    // instead, so asking for a report alone does not print them.
    const bool explain = options.explain || !options.report.empty();
    const SavedDesign* start = options.start ? &*options.start : nullptr;
    std::optional<CoreSearch> search;
    std::optional<DesignRun> kept;
    if (build.autoCore()) {
        // Each core from the smallest up, the whole run on each, its reasons worded in full; the
        // chosen core's run is kept.
        const auto runOn = [&](const CoreShape& core) {
            // Replaces the run of the core before, so one run is held at a time and nothing may
            // keep a pointer into it across calls. Whichever call comes last decides the run that
            // is shown.
            kept.emplace(
                runDesign(page, symbol, options.checks, explain, items, start, &core, build, catalogues));
        };
        const auto attempt = [&](const CoreShape& core) {
            runOn(core);
            // The failures are read from the run that runOn has just stored, so runOn must come
            // first.
            return designFailures(page, kept->fired, kept->session.stops(), kept->session.sheet());
        };
        search = runCoreSearch(catalogues.cores, {.attempt = attempt, .word = {}, .run = runOn}).search;
    } else {
        // A core only kept from a design file neither types its Ae nor builds without build.
        const bool onlyKept = !build.coreTypesArea && !items.buildAt;
        // When the core is only kept, its name is not even looked up and the run gets a null core,
        // just as when no core was given.
        const CoreShape* core = build.core.empty() || onlyKept ? nullptr : &namedCore(catalogues, build.core);
        kept.emplace(runDesign(page, symbol, options.checks, explain, items, start, core, build, catalogues));
    }
    const DesignRun& run = *kept; // with auto: the chosen core's run, or the largest tried
    // Null when nothing was built. plan is set exactly when sheet is, which is why the explanation
    // code below tests plan and then reads sheet.
    const BuildSheet* sheet = run.session.sheet();
    const BuildPlan* plan = sheet ? &BuildPlan::of(page) : nullptr;
    // A copy, because the run is const and the simulation's checks are appended below.
    std::vector<FiredCheck> fired = run.fired;
#if VARNESK_WITH_SIMULATION
    // The build checked in the circuit simulator; its checks join the page's and the build's.
    std::optional<SimulationOutcome> simulation;
    if (items.simulate) {
        // Without a sheet a failed outcome is made up instead of leaving simulation empty, so the
        // reason is printed and the exit status becomes 3.
        simulation =
            sheet
                ? simulateBuild(*sheet, build.settings, symbol)
                : SimulationOutcome{{}, "the build did not run, so there is no circuit to simulate", {}, {}};
        fired.insert(fired.end(), simulation->checks.begin(), simulation->checks.end());
    }
#endif
    if (options.json) {
        nlohmann::ordered_json json = pageJson(page, symbol, *run.texts, run.session.stops());
        if (options.explain) {
            json["explain"] = explainJson(page, run.session.explanations());
            if (plan)
                for (auto& e : explainJson(plan->sheet(), sheet->explanations))
                    json["explain"].push_back(std::move(e));
#if VARNESK_WITH_SIMULATION
            if (simulation)
                json["netlist"] = netlistExplainJson(*simulation);
#endif
        }
        json["checks"] = checksJson(fired);
        // Three cases for the reader of the JSON: an object when there is a sheet, null when the
        // build was asked for but gave none, and no key at all when it was not asked for.
        if (sheet)
            json["build"] = buildJson(*sheet, build.settings);
        else if (items.buildAt)
            json["build"] = nullptr; // pressed, and stopped before it built anything
#if VARNESK_WITH_SIMULATION
        if (simulation) {
            json["simulation"] = simulationJson(*simulation);
            if (simulation->failure)
                json["simulationFailure"] = *simulation->failure;
        }
#endif
        if (search) {
            json["candidates"] = candidatesJson(*search);
            if (!search->unchanged.empty())
                json["noCoreChanges"] = search->unchanged;
        }
        // Standard output gets this one document and nothing else; messages go to standard error,
        // so the output stays parseable.
        writeStandardOutput(dumpJson(json, 2) + '\n');
    } else {
        std::string out = fieldTable(page, *run.texts, options.language);
        if (search)
            out += candidatesSection(*search);
        if (sheet)
            out += buildSection(*sheet, build.settings, symbol);
#if VARNESK_WITH_SIMULATION
        if (simulation)
            out += simulationSection(*simulation, symbol);
#endif
        if (options.explain) {
            std::string steps = explainSection(page, run.session.explanations());
            if (plan) {
                std::string built = explainSection(plan->sheet(), sheet->explanations);
                // Drops the second heading so that page and build steps share one. In "\nSteps:\n
                // a\n" the search from 1 finds the break at 7, and the text from 8 is "  a\n". If
                // built is empty, npos + 1 wraps to 0 and substr gives an empty string.
                steps += steps.empty() ? built : built.substr(built.find('\n', 1) + 1);
                steps += insulationExplainSection(*sheet, symbol);
            }
            out += steps;
#if VARNESK_WITH_SIMULATION
            if (simulation)
                out += netlistExplainSection(*simulation, symbol);
#endif
        }
        writeStandardOutput(out + checksSection(fired));
    }
    for (const Stop& s : run.session.stops())
        std::cerr << "varnesk-cli: " << s.sentence() << '\n';
    if (search && !search->chosen)
        std::cerr << "varnesk-cli: no core of the catalogue passes; the largest tried is shown\n";
#if VARNESK_WITH_SIMULATION
    if (simulation && simulation->failure) {
        std::cerr << "varnesk-cli: simulate: " << *simulation->failure << '\n';
        if (!simulation->log.empty())
            std::cerr << "The simulator's output:\n" << simulation->log;
    }
    // Both names exist in either branch of the #if, so the report call and the exit status below
    // need no condition of their own.
    const SimulationOutcome* simulated = simulation ? &*simulation : nullptr;
    const bool simulationFailed = simulation && simulation->failure;
#else
    const SimulationOutcome* simulated = nullptr;
    const bool simulationFailed = false;
#endif
    if (!options.report.empty())
        writeReportFile(options.report, run.session, options.checks, options.language,
                        sheet ? &build.settings : nullptr, simulated, catalogues.wires);
    if (!options.save.empty())
        writeDesignFile(options.save, run.session);
    // The MAS document needs a build that completed, did not stop and has operating points. When a
    // document is asked for and masMissing is false, sheet cannot be null, which is what lets
    // masUnbuilt and the branches below dereference it.
    const bool masMissing =
        !build.mas.empty() && !(sheet && sheet->complete && !sheet->stop && !sheet->operatingPoints.empty());
    // A transformer whose windings do not fit its bobbin cannot be built, so no document describes it.
    const bool masUnbuilt = !build.mas.empty() && !masMissing && !sheet->fit.fits;
    if (!build.mas.empty()) {
        if (masMissing)
            std::cerr << "varnesk-cli: the build did not run to its end: no MAS document written to "
                      << validUtf8(build.mas) << '\n';
        else if (masUnbuilt)
            std::cerr << "varnesk-cli: the windings do not fit the bobbin of " << printable(sheet->core->name)
                      << " (" << fitWords(*sheet, symbol) << "): no MAS document written to "
                      << validUtf8(build.mas) << '\n';
        else
            writeMasFile(build.mas, *sheet, build.settings, symbol);
    }
    bool spiceMissing = false;
#if VARNESK_WITH_SIMULATION
    if (!build.spice.empty()) {
        // The netlists are made from the sheet directly, so decks can be written without the
        // simulate item. With no sheet the refusal is filled in here, and both kinds of refusal
        // end in the same message and status.
        NetlistOutcome netlists = sheet ? writeNetlists(*sheet, build.settings, symbol) : NetlistOutcome{};
        if (!sheet)
            netlists.refusal = "the build did not run";
        if (netlists.refusal) {
            spiceMissing = true;
            std::cerr << "varnesk-cli: no SPICE deck written to " << validUtf8(build.spice) << ": "
                      << *netlists.refusal << '\n';
        } else {
            writeSpiceFiles(build.spice, netlists.netlists);
        }
    }
#endif
    // Tested before the 4s, so a search that chose no core still returns 3 if its shown run has a
    // stop.
    if (!run.session.stops().empty() || masMissing || masUnbuilt || spiceMissing || simulationFailed)
        return 3;
    if (search && !search->chosen)
        return 4;
    // Uses the joined list, so under strict a check from the simulation counts like one from the
    // page or the build.
    return options.strict && !passes(fired, {}) ? 4 : 0;
}

} // namespace varnesk::cli
