#pragma once

#include "design/session.h"
#include "model/checks.h"
#include "transformer/buildsheet.h"

#include <span>
#include <vector>

namespace varnesk {
struct SimulationOutcome;
} // namespace varnesk

namespace varnesk::report {

// One design as its session left it: the texts, which results were computed, the steps the
// session explained, its stops and its build; with the limits it is judged by.
struct DesignRecord {
    DesignRecord(const DesignSession& session, const CheckOptions& options,
                 Language language = Language::chinese, const BuildSettings* buildSettings = nullptr)
        : session(session), page(session.page()), fields(session.texts()), symbol(session.symbol()),
          options(options), checks(session.checks(options)), language(language),
          build(buildSettings ? session.sheet() : nullptr), buildSettings(buildSettings) {}

    // Whether a field holds a value of this design: an input, or a result that the session
    // computed (or that was typed or loaded as computed); its number, if it does.
    std::optional<double> value(std::string_view field) const;
    // Whether the page's verification has written any of its results.
    bool verified() const;

    const DesignSession& session;
    const PageSpec& page;
    const FieldTexts& fields; // the final texts
    DecimalSymbol symbol;
    CheckOptions options;
    std::vector<FiredCheck> checks;        // those the session's design fires
    Language language = Language::chinese; // of the captions, as the page shows them
    const BuildSheet* build = nullptr;     // the session's build, when its settings are given
    const BuildSettings* buildSettings = nullptr;
    std::span<const WireSize> wires; // the wires the build chose from, which the loss figure builds with
    const SimulationOutcome* simulation = nullptr; // the build checked in the circuit simulator, if it was
};

} // namespace varnesk::report
