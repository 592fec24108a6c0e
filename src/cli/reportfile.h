#pragma once

#include "design/session.h"
#include "model/checks.h"
#include "transformer/buildsheet.h"

#include <span>
#include <string>

namespace varnesk {
struct SimulationOutcome;
} // namespace varnesk

namespace varnesk::cli {

// Writes the design report of a run's session into `path`, atomically: the explanations of the
// steps that ran, the stops and the checks, as the other outputs show them; the session's build
// with `buildSettings`, when given, and its simulation, when given; the loss figure builds with
// `wires`, the catalogue the build chose from. Throws report::WriteError.
void writeReportFile(const std::string& path, const DesignSession& session, const CheckOptions& options,
                     Language language, const BuildSettings* buildSettings = nullptr,
                     const SimulationOutcome* simulation = nullptr, std::span<const WireSize> wires = {});

// Writes the whole design of a run's session into `path` as a design file, atomically. Throws
// report::WriteError, or DesignFileError for a design a file cannot keep.
void writeDesignFile(const std::string& path, const DesignSession& session);

} // namespace varnesk::cli
