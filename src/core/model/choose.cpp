/*
 * Turns computed design values into buildable parts, E96 resistors and whole winding turns, and
 * writes them into a page's fields. chooseParts hands the page's rule a PartsChooser, which reads
 * the design from the page's texts but weighs candidates in a Trial, a layer of texts laid over
 * them. Chain steps are evaluated over that layer, so a rule has to set its trial texts before
 * computing a step that reads them. Chosen values gather in a list and reach the fields only after
 * the rule returns, so a Stop or another exception leaves the fields untouched.
 */
#include "model/choose.h"

#include "catalogue/table.h"
#include "model/page.h"
#include "number/numbertext.h"
#include "number/significant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace varnesk {

namespace {

// The E96 mantissas (100 to 976) from the installed table, read at the first choice.
const std::vector<int>& e96Mantissas() {
    // If the lambda throws, the static stays uninitialised and the next call reads the table
    // again; once it succeeds, the list is fixed for the life of the program.
    static const std::vector<int> mantissas = [] {
        const Table* table = programCatalogue().table("e96");
        if (!table)
            throw std::runtime_error("no E96 table: " + (dataDirectory() / "e96.csv").string() +
                                     " cannot be read");
        std::vector<int> out;
        for (const TableRow& row : table->rows()) {
            const double m = *row.number("mantissa");
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. The floor test refuses fractions, which the cast to int would silently cut off.
            if (!(m >= 100 && m <= 999) || m != std::floor(m))
                throw TableError(row.file(), row.line(), 1, "mantissa",
                                 "an E96 mantissa is a whole number from 100 to 999");
            out.push_back(static_cast<int>(m));
        }
        // The binary search in Neighbourhood needs ascending values, whatever the order of the
        // table's rows.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return mantissas;
}

// m × 10^(exponent − 2) as the double nearest to its decimal value.
double seriesValue(int mantissa, int exponent) {
    char text[32];
    // Mantissa 475 with exponent 3 gives "475e1", which reads as 4750. Going through decimal text
    // avoids the rounding error of multiplying by an inexact power such as 0.01, and the text has
    // no decimal point that a locale could change.
    std::snprintf(text, sizeof text, "%de%d", mantissa, exponent - 2);
    return std::strtod(text, nullptr);
}

// The series values of the decade of `value` and its two neighbours, ascending. The decades of
// everyday parts are read once and kept; the values of others are read as a search asks for
// them, a handful per search.
class Neighbourhood {
  public:
    // `value` must be positive and finite, or the logarithm has no usable floor. For 4700 the
    // floor of log10 is 3, so first_ is 2 and the decades start at 100, 1000 and 10000. The outer
    // two supply neighbours across a decade's edge and absorb a logarithm rounded to the wrong
    // side of a power of ten.
    explicit Neighbourhood(double value)
        : mantissas_(e96Mantissas()), perDecade_(static_cast<int>(mantissas_.size())),
          first_(static_cast<int>(std::floor(std::log10(value))) - 1) {
        // All three decades must lie in the kept range, so first_ may run from -20 to 18;
        // otherwise kept_ stays null and values are computed on demand. With 96 mantissas, first_
        // = 2 starts at (2 + 20) × 96 = 2112.
        if (first_ >= firstKept && first_ + 2 <= lastKept)
            kept_ = kept().data() + static_cast<std::ptrdiff_t>(first_ - firstKept) * perDecade_;
    }

    int size() const { return 3 * perDecade_; }

    // Position i counts through the three decades in turn: with 96 mantissas, 100 is mantissa 4 of
    // the middle decade. Both branches give the same double, since the kept values also come from
    // seriesValue.
    double operator[](int i) const {
        return kept_ ? kept_[i]
                     : seriesValue(mantissas_[static_cast<std::size_t>(i % perDecade_)],
                                   first_ + i / perDecade_);
    }
    // The first position whose value is at or above `v`; size if none.
    int firstAtOrAbove(double v) const {
        // Values before lo are below `v` and values from hi on are not; the loop narrows the gap
        // until the two meet.
        int lo = 0;
        int hi = size();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const double m = (*this)[mid];
            if (m < v)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

  private:
    static constexpr int firstKept = -20;
    static constexpr int lastKept = 20;
    static const std::vector<double>& kept() {
        static const std::vector<double> all = [] {
            std::vector<double> values;
            // Decade outside, mantissa inside: the constructor's offset and operator[] rely on
            // this order.
            for (int e = firstKept; e <= lastKept; ++e)
                for (int m : e96Mantissas())
                    values.push_back(seriesValue(m, e));
            return values;
        }();
        return all;
    }

    const std::vector<int>& mantissas_;
    int perDecade_;
    int first_;
    const double* kept_ = nullptr;
};

bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

// The choice of parts stopped at a field of the page.
Stop choiceStop(std::string_view field, StopReason reason, std::string message, std::string_view operand = {},
                std::string text = {}) {
    return Stop{chooseWord, field, reason, std::move(message), operand, std::move(text)};
}

} // namespace

// The trial texts: the fields the rule has set, over the page's texts. Each trial text is read
// once, when it is set.
class PartsChooser::Trial final : public FieldTexts {
  public:
    Trial(const PageSpec& page, const FieldTexts& base, DecimalSymbol symbol)
        : FieldTexts(true), base_(base), symbol_(symbol), set_(page.fields.size()) {}

    std::string text(FieldId field) const override {
        return set_[field] ? set_[field]->text : base_.text(field);
    }
    std::string_view textView(FieldId field, std::string& scratch) const override {
        return set_[field] ? std::string_view(set_[field]->text) : base_.textView(field, scratch);
    }
    void setText(FieldId field, std::string_view text) override {
        Entry& e = entry(field);
        e.text.assign(text);
        e.reading = parseNumber(text, symbol_);
    }
    // Sets a text written by formatNumber, and gives what it reads as.
    const ReadResult& setNumber(FieldId field, double value) {
        // The number goes through its text, so the reading carries the same rounding as a field
        // written by the chain. The returned reference lasts until the field is set again or
        // dropped.
        setText(field, formatNumber(value, symbol_).view());
        return set_[field]->reading;
    }

    void drop(FieldId field) { set_[field].reset(); }

  protected:
    ReadResult keptReading(FieldId field, DecimalSymbol symbol) const override {
        if (set_[field] && symbol == symbol_)
            return set_[field]->reading;
        return base_.readText(field, symbol, scratch_);
    }

  private:
    struct Entry {
        std::string text;
        ReadResult reading;
    };
    Entry& entry(FieldId field) {
        if (!set_[field])
            set_[field].emplace();
        return *set_[field];
    }

    const FieldTexts& base_;
    DecimalSymbol symbol_;
    // One slot for each field of the page; an empty slot lets the page's text show through.
    std::vector<std::optional<Entry>> set_;
    mutable std::string scratch_;
};

PartsChooser::PartsChooser(const PageSpec& page, const FieldTexts& fields, DecimalSymbol symbol)
    : page_(page), fields_(fields), symbol_(symbol), trial_(std::make_unique<Trial>(page, fields, symbol)) {}

PartsChooser::~PartsChooser() = default;

// Reads the page's texts, not the trial ones, so a rule gets the original design value even after
// it has set a trial text for the same field.
double PartsChooser::read(std::string_view name) {
    const FieldId id = page_.id(name);
    std::string scratch;
    const ReadResult r = fields_.readText(id, symbol_, scratch);
    if (r.status != ReadStatus::ok) {
        const std::string_view text = fields_.textView(id, scratch);
        const std::string_view field = page_.field(id).name;
        throw choiceStop(field, StopReason::unreadable, invalidNumberMessage(text), field, std::string(text));
    }
    return r.value;
}

// Leaves the trial texts alone. Choosing a field twice keeps both entries, and chooseParts writes
// them in order, so the later value stands.
void PartsChooser::choose(std::string_view name, double value) {
    chosen_.emplace_back(page_.id(name), value);
}

void PartsChooser::fail(std::string_view field, const std::string& reason) {
    throw choiceStop(page_.field(page_.id(field)).name, StopReason::otherFailure, reason);
}

double PartsChooser::trySet(std::string_view name, double value) {
    return trial_->setNumber(page_.id(name), value).value;
}

void PartsChooser::tryText(std::string_view name, std::string_view from) {
    std::string scratch;
    // Falls through to the page's text when `from` has no trial text of its own.
    const std::string text(trial_->textView(page_.id(from), scratch));
    trial_->setText(page_.id(name), text);
}

// An Lp of 0.00123456 becomes 0.00123. The value is only tried and returned here; the rule has to
// pass it to choose for it to be written.
double PartsChooser::chooseInductance() {
    const double zLp = significant(read("Lp"), 3);
    if (!(zLp > 0))
        fail("zLp", "no inductance can be chosen from Lp");
    trySet("zLp", zLp);
    return zLp;
}

// fail does not return, so beyond it found.turns holds a pair.
void PartsChooser::chooseTurns(const parts::TurnsFound& found, std::string_view flux,
                               std::string_view limit) {
    if (!found.turns)
        fail("zNs", found.reached
                        ? parts::noFittingTurns(found, flux, limit)
                        : "no whole turns below a million meet the primary turns Np and the flux limit " +
                              std::string(limit));
    const auto [zNp, zNs] = *found.turns;
    choose("zNp", zNp);
    choose("zNs", zNs);
    // Puts the whole secondary turns in place of the design's computed Ns, so that the Nf step
    // below works from the winding that will be built. It has to come before computeFor.
    trySet("Ns", zNs);
    // A computed Nf of 0.4 rounds to 0 and is lifted to 1; 6.5 rounds up to 7.
    choose("zNf", std::max(1.0, std::round(computeFor("zNf", "design", "Nf"))));
}

void PartsChooser::chooseNearestResistor(std::string_view part, std::string_view from) {
    const double designed = read(from);
    // e96Nearest hands back a value at or below zero unchanged, so it has to be stopped here or it
    // would be chosen as a part.
    if (!(designed > 0))
        fail(part, "no resistor can be chosen from " + std::string(from));
    choose(part, parts::e96Nearest(designed));
}

void PartsChooser::untry(std::string_view name) {
    trial_->drop(page_.id(name));
}

// The result becomes a trial text, so a later compute can read it as an operand. When the step
// stops, the field keeps whatever text it showed before.
PartsChooser::Computed PartsChooser::compute(std::string_view action, std::string_view field) {
    const ResolvedChain* chain = page_.chain(action);
    const FieldId id = page_.id(field);
    const auto step = chain ? chain->stepWriting(id) : std::nullopt;
    if (!step)
        throw std::logic_error("no step of " + std::string(action) + " writes " + std::string(field));
    const ResolvedChain::Evaluation e = chain->evaluate(*step, *trial_, symbol_);
    if (e.stop)
        return Computed{0, e.stop};
    return Computed{trial_->setNumber(id, e.value).value, std::nullopt};
}

double PartsChooser::computeFor(std::string_view part, std::string_view action, std::string_view field) {
    const Computed c = compute(action, field);
    // The stop is raised at `part`, the field being chosen, and the computed field is named only
    // in the message.
    if (c.stop)
        fail(part,
             std::string(field) + " cannot be computed for these parts: " + c.stop->messageNamingOperand());
    return c.value;
}

ChainOutcome chooseParts(const PageSpec& page, FieldTexts& fields, DecimalSymbol symbol) {
    ChainOutcome outcome;
    if (!page.chooseParts) {
        outcome.stop = choiceStop(page.field(0).name, StopReason::otherFailure,
                                  "the page has no rule for choosing parts");
        return outcome;
    }
    std::vector<std::pair<FieldId, double>> chosen;
    {
        PartsChooser chooser(page, fields, symbol);
        try {
            page.chooseParts(chooser);
        } catch (const Stop& s) {
            // Thrown by PartsChooser::read and fail.
            outcome.stop = s;
            return outcome;
        } catch (const std::exception& e) {
            // Such as an E96 table that cannot be read: the choice stops and names it.
            outcome.stop = choiceStop(page.field(0).name, StopReason::otherFailure, e.what());
            return outcome;
        }
        // Copied out because the list belongs to the chooser, which ends with this block.
        chosen = chooser.chosen();
    }
    for (const auto& [id, value] : chosen) {
        // The same formatting as trySet, so a written part reads back as the number the rule
        // weighed.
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
    const Neighbourhood c(value);
    const int above = c.firstAtOrAbove(value);
    // Covers the values just below and just above, or the single one at either end. For 4800,
    // between 4750 and 4870, the log distances are about 0.0105 and 0.0145, so 4750 wins.
    const int from = above == 0 ? above : above - 1;
    const int to = above == c.size() ? above : above + 1;
    double best = 0;
    double bestDistance = INFINITY;
    for (int i = from; i != to; ++i) {
        const double candidate = c[i];
        const double d = std::abs(std::log(candidate / value));
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

double e96AtOrAbove(double value) {
    if (!positiveFinite(value))
        return value;
    const Neighbourhood c(value);
    // The third decade lies wholly above the value, so the search finds a position. For 9800 no
    // mantissa up to 976 reaches it in its own decade, and the answer is 10000 from the next.
    return c[c.firstAtOrAbove(value)];
}

std::string noFittingTurns(const TurnsFound& found, std::string_view flux, std::string_view limit) {
    // Cast to an integer because to_string would write the double 28 as "28.000000".
    const auto count = [](double turns) { return std::to_string(static_cast<long long>(turns)); };
    std::string out = "no whole turns from zNs = ";
    out.append(count(found.firstSecondary)).append(" to ").append(count(found.lastSecondary));
    return out.append(" keep ").append(flux).append(" within the flux limit ").append(limit);
}

std::optional<std::pair<double, double>> wholeTurns(double ratio, double primaryNeeded,
                                                    double firstSecondary) {
    constexpr double limit = 1e6;
    if (!positiveFinite(ratio) || !std::isfinite(primaryNeeded) || primaryNeeded > limit)
        return std::nullopt;
    // A primary has at least one turn. round(ratio × s) >= need holds from
    // s = (need − 0.5) / ratio on; start just below it.
    const double need = std::max(primaryNeeded, 1.0);
    // For ratio 3.2 and need 90, 89.5 / 3.2 floors to 27, and one less, 26, allows for rounding in
    // the division. 26 and 27 give 83 and 86 turns, and 28 gives 90, so the result is {90, 28}. A
    // larger firstSecondary wins, which lets fittingTurns resume after a rejected pair. A tiny
    // ratio can start beyond the limit, and then the loop never runs.
    double s = std::max({1.0, std::floor(firstSecondary), std::floor((need - 0.5) / ratio) - 1});
    for (; s < limit; ++s) {
        const double primary = std::round(ratio * s);
        if (primary >= need)
            return std::pair{primary, s};
    }
    return std::nullopt;
}

} // namespace parts

} // namespace varnesk
