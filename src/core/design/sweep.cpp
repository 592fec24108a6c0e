/*
 * Turns ranges of field values into designs, in two separate ways. SweepAxis, gridSize and
 * setGridPoint number the points of a grid and type one point into the fields, leaving the
 * calculation to the caller. sweepDesign runs the page's design chain itself over a planned range
 * of one field, on a copy of the texts, and collects the plotted results.
 */
#include "design/sweep.h"

#include "model/page.h"
#include "model/textcopy.h"
#include "number/numbertext.h"

#include <algorithm>

namespace varnesk {

std::optional<double> numberIn(const FieldTexts& fields, FieldId field, DecimalSymbol symbol) {
    std::string scratch;
    const ReadResult r = parseNumber(fields.textView(field, scratch), symbol);
    if (r.status != ReadStatus::ok)
        return std::nullopt;
    return r.value;
}

std::string SweepAxis::text(std::uint64_t i, DecimalSymbol symbol) const {
    // Taken first, so an axis of one value never reaches the division by count − 1. From 10 to 20
    // with count 5, i = 2 gives 10 + 2 × 10 ÷ 4 = 15.
    if (i == 0)
        return writeNumber(from, symbol);
    if (i + 1 == count)
        return writeNumber(to, symbol);
    return writeNumber(from + static_cast<double>(i) * (to - from) / static_cast<double>(count - 1), symbol);
}

std::uint64_t gridSize(const std::vector<SweepAxis>& axes) {
    std::uint64_t size = 1;
    // Testing the count alone first keeps the product within 64 bits, as neither factor then
    // exceeds about 10^9.
    for (const SweepAxis& a : axes)
        size = a.count > maxSweepDesigns || size * a.count > maxSweepDesigns ? maxSweepDesigns + 1
                                                                             : size * a.count;
    return size;
}

void setGridPoint(const std::vector<SweepAxis>& axes, std::uint64_t index, FieldTexts& fields,
                  DecimalSymbol symbol) {
    // Peels the index like digits, last axis first: with counts 3 and 4, index 7 gives 7 % 4 = 3,
    // then 7 ÷ 4 = 1 for the first axis. No count may be zero.
    for (auto a = axes.rbegin(); a != axes.rend(); ++a) {
        fields.setText(a->field, a->text(index % a->count, symbol));
        index /= a->count;
    }
}

Sweep sweepDesign(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol) {
    const SweepPlan& plan = page.report.sweep;
    Sweep sweep;
    const FieldId swept = page.id(plan.field);
    sweep.own = numberIn(fields, swept, symbol);
    double from = plan.from;
    double to = plan.to;
    // A span centres the range on the page's own value: 10 with a span of 4 runs from 8 to 12.
    if (plan.span > 0) {
        if (!sweep.own) {
            sweep.problem = std::string(plan.field) + " does not read as a number";
            return sweep;
        }
        from = *sweep.own - plan.span / 2;
        to = *sweep.own + plan.span / 2;
    }
    const ResolvedChain* chain = page.chain("design");
    if (!chain) {
        sweep.problem = "the page has no design chain";
        return sweep;
    }
    // Every point, the last one too, is FROM + i × (TO − FROM) ÷ (points − 1); the page's own
    // value joins them where it is not one of them.
    for (int i = 0; i < plan.points; ++i)
        sweep.x.push_back(plan.points == 1 ? from : from + i * (to - from) / (plan.points - 1));
    // The comparison is exact, and upper_bound needs x ascending.
    if (sweep.own && std::find(sweep.x.begin(), sweep.x.end(), *sweep.own) == sweep.x.end())
        sweep.x.insert(std::upper_bound(sweep.x.begin(), sweep.x.end(), *sweep.own), *sweep.own);

    std::vector<FieldId> series;
    for (std::string_view name : plan.series)
        series.push_back(page.id(name));
    sweep.y.assign(series.size(), {});
    TextCopy copy(page, fields);
    for (const double x : sweep.x) {
        // The page's own value is typed as the page shows it.
        if (sweep.own && x == *sweep.own)
            copy.setText(swept, fields.text(swept));
        else
            copy.setText(swept, writeNumber(x, symbol));
        const ChainOutcome outcome = chain->run(copy, symbol);
        for (std::size_t s = 0; s < series.size(); ++s) {
            // The copy is reused, so a result the chain did not reach may still show the previous
            // point's text; only written ones are read.
            const bool written =
                std::find(outcome.written.begin(), outcome.written.end(), series[s]) != outcome.written.end();
            sweep.y[s].push_back(written ? numberIn(copy, series[s], symbol) : std::nullopt);
        }
    }
    return sweep;
}

} // namespace varnesk
