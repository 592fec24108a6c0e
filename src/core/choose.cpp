#include "choose.h"

#include "numbertext.h"
#include "page.h"
#include "table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace varnesk {

namespace {

// Thrown by PartsChooser::fail, caught by chooseParts.
struct ChoiceStop {
    ChainStop stop;
};

// The E96 mantissas (100 to 976) from the installed table, read at the first choice.
const std::vector<int>& e96Mantissas() {
    static const std::vector<int> mantissas = [] {
        const Table* table = programCatalogue().table("e96");
        if (!table)
            throw std::runtime_error("no E96 table: " + (dataDirectory() / "e96.csv").string() +
                                     " cannot be read");
        std::vector<int> out;
        for (const TableRow& row : table->rows()) {
            const double m = *row.number("mantissa");
            if (!(m >= 100 && m <= 999) || m != std::floor(m))
                throw TableError(row.file(), row.line(), 1, "mantissa",
                                 "an E96 mantissa is a whole number from 100 to 999");
            out.push_back(static_cast<int>(m));
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return mantissas;
}

// m × 10^(exponent − 2) as the double nearest to its decimal value.
double seriesValue(int mantissa, int exponent) {
    char text[32];
    std::snprintf(text, sizeof text, "%de%d", mantissa, exponent - 2);
    return std::strtod(text, nullptr);
}

// The series values of the decade of `value` and its neighbours, ascending. The decades of
// everyday parts are read once and kept; others are read when asked for.
std::vector<double> candidates(double value) {
    constexpr int firstKept = -20;
    constexpr int lastKept = 20;
    const std::vector<int>& mantissas = e96Mantissas();
    static const std::vector<double> kept = [&mantissas] {
        std::vector<double> all;
        for (int e = firstKept; e <= lastKept; ++e)
            for (int m : mantissas)
                all.push_back(seriesValue(m, e));
        return all;
    }();
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    if (exponent - 1 >= firstKept && exponent + 1 <= lastKept) {
        const auto from = kept.begin() + (exponent - 1 - firstKept) * static_cast<long>(mantissas.size());
        return {from, from + 3 * static_cast<long>(mantissas.size())};
    }
    std::vector<double> out;
    for (int e = exponent - 1; e <= exponent + 1; ++e)
        for (int m : mantissas)
            out.push_back(seriesValue(m, e));
    return out;
}

bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

} // namespace

PartsChooser::PartsChooser(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol)
    : page_(page), fields_(fields), symbol_(symbol) {}

double PartsChooser::read(std::string_view name) {
    const FieldId id = page_.id(name);
    const std::string text = fields_.text(id);
    const ReadResult r = parseNumber(text, symbol_);
    if (r.status != ReadStatus::ok)
        throw ChoiceStop{ChainStop{0, id, StopReason::unreadable, invalidNumberMessage(text), id}};
    return r.value;
}

void PartsChooser::choose(std::string_view name, double value) {
    chosen_.emplace_back(page_.id(name), value);
}

void PartsChooser::fail(std::string_view field, const std::string& reason) {
    throw ChoiceStop{ChainStop{0, page_.id(field), StopReason::otherFailure, reason, std::nullopt}};
}

ChainOutcome chooseParts(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol) {
    ChainOutcome outcome;
    if (!page.chooseParts) {
        outcome.stop =
            ChainStop{0, 0, StopReason::otherFailure, "the page has no rule for choosing parts", {}};
        return outcome;
    }
    PartsChooser chooser(page, fields, symbol);
    try {
        page.chooseParts(chooser);
    } catch (const ChoiceStop& s) {
        outcome.stop = s.stop;
        return outcome;
    } catch (const std::exception& e) {
        // Such as an E96 table that cannot be read: the choice stops and names it.
        outcome.stop = ChainStop{0, 0, StopReason::otherFailure, e.what(), {}};
        return outcome;
    }
    for (const auto& [id, value] : chooser.chosen()) {
        fields.setText(id, formatNumber(value, symbol).view());
        outcome.written.push_back(id);
    }
    return outcome;
}

namespace parts {

double e96Nearest(double value) {
    if (!positiveFinite(value))
        return value;
    // The distance |log(c / value)| grows away from the value on either side, so the nearest is
    // one of its two neighbours in the series; on a tie the lower one.
    const std::vector<double> c = candidates(value);
    const auto above = std::lower_bound(c.begin(), c.end(), value);
    const auto from = above == c.begin() ? above : std::prev(above);
    const auto to = above == c.end() ? above : std::next(above);
    double best = 0;
    double bestDistance = INFINITY;
    for (auto it = from; it != to; ++it) {
        const double d = std::abs(std::log(*it / value));
        if (d < bestDistance) {
            best = *it;
            bestDistance = d;
        }
    }
    return best;
}

double e96AtOrAbove(double value) {
    if (!positiveFinite(value))
        return value;
    const std::vector<double> c = candidates(value);
    return *std::lower_bound(c.begin(), c.end(), value);
}

double e96AtOrBelow(double value) {
    if (!positiveFinite(value))
        return value;
    const std::vector<double> c = candidates(value);
    return *std::prev(std::upper_bound(c.begin(), c.end(), value));
}

double significant(double value, int digits) {
    if (value == 0 || !std::isfinite(value))
        return value;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

std::optional<std::pair<double, double>> wholeTurns(double ratio, double primaryNeeded,
                                                    double firstSecondary) {
    constexpr double limit = 1e6;
    if (!positiveFinite(ratio) || !std::isfinite(primaryNeeded) || primaryNeeded > limit)
        return std::nullopt;
    // round(ratio × s) >= need holds from s = (need − 0.5) / ratio on; start just below it.
    double s = std::max({1.0, std::floor(firstSecondary), std::floor((primaryNeeded - 0.5) / ratio) - 1});
    for (; s < limit; ++s) {
        const double primary = std::round(ratio * s);
        if (primary >= primaryNeeded && primary >= 1)
            return std::pair{primary, s};
    }
    return std::nullopt;
}

} // namespace parts

} // namespace varnesk
