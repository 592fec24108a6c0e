/*
 * Turns words or typed actions into changes of one page's texts and keeps what they leave behind.
 * A press changes the texts through setText, a clear, a chain or the parts rule. The fields it
 * wrote are flagged in computed_, and any stop is appended to stops_. Those flags then decide
 * which results may be explained, judged by the checks or read by buildOnResults, so whatever
 * writes texts must keep them in step. A returned stop points into stops_, which later calls can
 * reallocate.
 */
#include "design/session.h"

#include "model/choose.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace varnesk {

std::vector<std::string_view> actionWords(const PageSpec& page) {
    std::vector<std::string_view> words{"clear"};
    for (const ResolvedChain& c : page.resolvedChains()) {
        words.push_back(c.chain().action);
        // Comparing addresses picks out the first chain, so the PSR page gives clear, design,
        // choose, verify.
        if (&c == &page.resolvedChains().front() && page.chooseParts)
            words.push_back(chooseWord);
    }
    return words;
}

std::vector<std::string_view> pageWords(const PageSpec& page) {
    std::vector<std::string_view> words = actionWords(page);
    if (page.buildRecipe) {
        words.push_back(buildWord);
        words.push_back(simulateWord);
    }
    return words;
}

// The two extra words of pageWords get no case here, so they have to be carried out by other calls
// than press.
std::optional<Action> findAction(const PageSpec& page, std::string_view word) {
    if (word == "clear")
        return Action{Action::Kind::clear};
    if (const ResolvedChain* chain = page.chain(word))
        return Action{Action::Kind::chain, 0, {}, chain};
    if (word == chooseWord && page.chooseParts)
        return Action{Action::Kind::choose};
    return std::nullopt;
}

// texts_ takes its pointer from own_, which works because the header declares own_ first. The page
// is kept by address and must outlive the session.
DesignSession::DesignSession(const PageSpec& page, DecimalSymbol symbol)
    : page_(&page), own_(std::make_unique<FieldArray>(page)), texts_(own_.get()), symbol_(symbol),
      computed_(page.fields.size(), false) {
    resetToDefaults(page, *texts_, symbol);
}

// Results already in these texts count as not computed until setComputed, a typed text or an
// action marks them.
DesignSession::DesignSession(const PageSpec& page, DecimalSymbol symbol, FieldTexts& texts)
    : page_(&page), texts_(&texts), symbol_(symbol), computed_(page.fields.size(), false) {}

void DesignSession::setText(FieldId field, std::string_view text) {
    texts_->setText(field, text);
    computed_[field] = true;
}

const Stop* DesignSession::addStop(ChainOutcome outcome) {
    written_ = std::move(outcome.written);
    // A chain that stopped midway still marks the results it had written, since their texts are
    // new.
    for (FieldId id : written_)
        computed_[id] = true;
    if (!outcome.stop)
        return nullptr;
    stops_.push_back(std::move(*outcome.stop));
    return &stops_.back();
}

const Stop* DesignSession::press(const Action& action) {
    switch (action.kind) {
    case Action::Kind::setText:
        setText(action.field, action.text);
        written_.assign(1, action.field);
        return nullptr;
    case Action::Kind::clear:
        clearPage(*page_, *texts_);
        written_ = page_->clearIds();
        // Only the cleared fields lose their mark. Lg is not on the PSR page's clear list, so
        // after design and clear it still counts as computed.
        for (FieldId id : page_->clearIds())
            computed_[id] = false;
        return nullptr;
    case Action::Kind::chain:
        return addStop(explaining_ ? runExplained(*action.chain, *texts_, symbol_, explanations_)
                                   : action.chain->run(*texts_, symbol_));
    case Action::Kind::choose:
        return addStop(chooseParts(*page_, *texts_, symbol_));
    }
    return nullptr;
}

const Stop* DesignSession::press(std::string_view word) {
    const std::optional<Action> action = findAction(*page_, word);
    if (!action)
        throw std::invalid_argument("page " + std::string(page_->key) + " has no action '" +
                                    std::string(word) + "'");
    return press(*action);
}

void DesignSession::explainShown() {
    for (const ResolvedChain& chain : page_->resolvedChains()) {
        const auto& results = chain.results();
        // One computed result is enough to explain the whole chain; a chain with none is skipped.
        if (std::none_of(results.begin(), results.end(), [&](FieldId id) { return computed_[id]; }))
            continue;
        for (StepExplanation& e : explainAsShown(chain, *texts_, symbol_)) {
            // The stop is copied before the explanation that holds it is moved away.
            if (e.stop)
                stops_.push_back(*e.stop);
            explanations_.push_back(std::move(e));
        }
    }
}

const Stop* DesignSession::build(const CoreShape& core, std::span<const WireSize> wires,
                                 const BuildSettings& settings) {
    // The sheet is kept even when it carries a stop, which is copied so that both the sheet and
    // stops_ hold it.
    sheet_ = BuildPlan::of(*page_).build(*texts_, symbol_, core, wires, settings);
    written_.clear();
    if (!sheet_->stop)
        return nullptr;
    stops_.push_back(*sheet_->stop);
    return &stops_.back();
}

const Stop* DesignSession::buildOnResults(const CoreShape& core, std::span<const WireSize> wires,
                                          const BuildSettings& settings) {
    // Each action whose results the build reads, in the page's order, with the results missing.
    std::vector<std::pair<std::string_view, std::vector<std::string_view>>> missing;
    std::string_view first;
    for (const ResolvedChain& chain : page_->resolvedChains()) {
        std::vector<std::string_view> names;
        for (const FieldSpec& f : BuildPlan::of(*page_).pageFields()) {
            const FieldId id = page_->id(f.name);
            // computed() is true for inputs, so only results can be missing.
            if (!computed(id) && std::ranges::find(chain.results(), id) != chain.results().end())
                names.push_back(f.name);
        }
        if (!names.empty()) {
            if (first.empty())
                first = names.front();
            missing.emplace_back(chain.chain().action, std::move(names));
        }
    }
    if (missing.empty())
        return build(core, wires, settings);
    // Joins as in "a", "a and b", "a, b and c".
    const auto listed = [](const std::vector<std::string_view>& items) {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i)
            out.append(i == 0 ? "" : i + 1 == items.size() ? " and " : ", ").append(items[i]);
        return out;
    };
    // With zIo alone missing the text runs: the build reads zIo, a result of verify, and the
    // design has no value for it: give verify before build.
    std::string message = "the build reads ";
    std::vector<std::string_view> actions;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const auto& [action, names] = missing[i];
        message.append(i == 0 ? "" : "; ")
            .append(listed(names))
            .append(names.size() == 1 ? ", a result of " : ", results of ")
            .append(action);
        actions.push_back(action);
    }
    message.append(", and the design has no value for ")
        .append(missing.size() == 1 && missing[0].second.size() == 1 ? "it" : "them")
        .append(": give ")
        .append(listed(actions))
        .append(" before build");
    // Without this, sheet() and checks() would go on showing an earlier build after this refusal.
    sheet_.reset();
    written_.clear();
    stops_.push_back(Stop{buildWord, first, StopReason::otherFailure, std::move(message)});
    return &stops_.back();
}

const Stop* DesignSession::build(const CoreShape& core, std::span<const WireSize> wires) {
    return build(core, wires, buildSettings());
}

BuildSettings DesignSession::buildSettings() const {
    BuildSettings settings = buildChoice_.settings;
    // The session's options replace whatever checks the build choice carries.
    settings.checks = checkOptions_;
    return settings;
}

std::vector<FiredCheck> DesignSession::checks(const CheckOptions& options) const {
    std::vector<FiredCheck> fired =
        runChecks(*page_, *texts_, symbol_, options, [this](FieldId id) { return computed_[id]; });
    // These were judged when the sheet was built, so the options passed here affect only the
    // page's checks.
    if (sheet_)
        fired.insert(fired.end(), sheet_->checks.begin(), sheet_->checks.end());
    return fired;
}

void DesignSession::findFiring(const CheckOptions& options, std::vector<const CheckSpec*>& firing,
                               std::vector<double>& scratch) const {
    findFiringChecks(
        *page_, *texts_, symbol_, options, [this](FieldId id) { return computed_[id]; }, firing, scratch);
}

void DesignSession::restart() {
    // Keeps one flag per page field, as setText and computed() index it without a bounds check.
    computed_.assign(computed_.size(), false);
    written_.clear();
    stops_.clear();
    explanations_.clear();
    sheet_.reset();
}

} // namespace varnesk
