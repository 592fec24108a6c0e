#pragma once

#include "action.h"
#include "csvreader.h"
#include "model/checks.h"
#include "transformer/buildsheet.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnesk::cli {

// Writes designs of a batch or a sweep, one CSV row or one JSON line each.
class RowWriter {
  public:
    // With build settings, each design also gets its build: the columns "core", "fits",
    // "heightUsed", "fill", "primary", "secondary" and "auxiliary" (the wire and layers),
    // "totalLoss" (W) and "hotSpot" (°C), or JSON "build". With `autoCore` (--core auto) a last
    // column "noCoreChanges" follows: the reasons that fail on every core, "; " between them, or
    // in JSON an array "noCoreChanges" where there are any.
    RowWriter(const PageSpec& page, DecimalSymbol symbol, bool json, char delimiter, CheckOptions checks,
              const BuildSettings* build = nullptr, bool autoCore = false);
    // Moving keeps the slots, which point into the object's own storage.
    RowWriter(RowWriter&&) = default;
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Every field's name in panel order, "stops" and "checks"; empty for JSON.
    std::string header() const;
    // A design with the checks that fire on it: their ids in CSV; in JSON their messages and
    // advice too, written out here.
    void append(std::string& out, const FieldArray& texts, const std::vector<Stop>& stops,
                const std::vector<const CheckSpec*>& firing, const BuildSheet* sheet = nullptr,
                const std::vector<std::string>* unchanged = nullptr);

  private:
    const PageSpec& page_;
    DecimalSymbol symbol_;
    CheckOptions checkOptions_;
    bool json_;
    CsvWriter csv_;
    // The same object as the single form prints, built once; each design only replaces the
    // texts in place so that their strings keep their buffers.
    nlohmann::ordered_json object_;
    std::vector<std::string*> slots_;
    nlohmann::ordered_json* stops_ = nullptr;
    nlohmann::ordered_json* checks_ = nullptr;
    std::string ids_;
    std::vector<FiredCheck> fired_;
    const BuildSettings* build_;
    bool autoCore_;
};

} // namespace varnesk::cli
