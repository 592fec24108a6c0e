/*
 * Turns a run's session into text, as a report or as a design file, and hands it to the atomic
 * writer.
 */
#include "reportfile.h"

#include "atomicfile.h"
#include "design/designfile.h"
#include "designreport.h"
#if VARNESK_WITH_SIMULATION
#include "simulation/simulation.h"
#endif

namespace varnesk::cli {

void writeReportFile(const std::string& path, const DesignSession& session, const CheckOptions& options,
                     Language language, const BuildSettings* buildSettings,
                     const SimulationOutcome* simulation, std::span<const WireSize> wires) {
    report::DesignRecord record(session, options, language, buildSettings);
    record.wires = wires;
    record.simulation = simulation;
#if VARNESK_WITH_SIMULATION
    // The outcome's full type is included only in this configuration; its checks go after those
    // already in the record.
    if (simulation)
        record.checks.insert(record.checks.end(), simulation->checks.begin(), simulation->checks.end());
#endif
    report::writeFileAtomically(path, report::designReport(record));
}

void writeDesignFile(const std::string& path, const DesignSession& session) {
    // The text is built before the write begins, so a failure to build it leaves `path` alone.
    report::writeFileAtomically(path, designFileText(session));
}

} // namespace varnesk::cli
