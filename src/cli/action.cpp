#include "action.h"

#include "fieldnames.h"
#include "suggest.h"
#include "usageerror.h"
#include "utf8text.h"

namespace varnesk::cli {

namespace {
// Every word a page might know, so a word the page lacks gets its own message.
constexpr std::string_view knownChainWords[] = {"design", "verify", "choose"};
constexpr std::string_view chooseWord = "choose";

std::string wordList(const PageSpec& page) {
    std::string list;
    for (std::string_view w : actionWords(page)) {
        if (!list.empty())
            list += ", ";
        list += w;
    }
    return list;
}
} // namespace

std::vector<std::string_view> actionWords(const PageSpec& page) {
    // Choosing parts follows the design whose results it reads.
    std::vector<std::string_view> words{"clear"};
    for (const ResolvedChain& c : page.resolvedChains()) {
        words.push_back(c.chain().action);
        if (&c == &page.resolvedChains().front() && page.chooseParts)
            words.push_back(chooseWord);
    }
    return words;
}

Action parseItem(const PageSpec& page, std::string_view item, bool allowSetText) {
    const std::string shown = validUtf8(item);
    if (const auto eq = item.find('='); eq != std::string_view::npos) {
        if (!allowSetText)
            throw UsageError("'" + shown + "': batch mode takes only the words " + wordList(page) +
                             "; texts come from the CSV columns");
        const std::string_view name = item.substr(0, eq);
        const auto field = findFieldOrAlias(page, name);
        if (!field) {
            const std::string hint = didYouMean(name, fieldNamesAndAliases(page));
            throw UsageError("page " + std::string(page.key) + " has no field '" + validUtf8(name) + "'" +
                             (hint.empty() ? " (in '" + shown + "')" : hint));
        }
        return Action{Action::Kind::setText, *field, validUtf8(item.substr(eq + 1)), nullptr};
    }
    if (item == "clear")
        return Action{Action::Kind::clear};
    if (const ResolvedChain* chain = page.chain(item))
        return Action{Action::Kind::chain, 0, {}, chain};
    if (item == chooseWord && page.chooseParts)
        return Action{Action::Kind::choose};
    for (std::string_view w : knownChainWords)
        if (item == w)
            throw UsageError("page " + std::string(page.key) + " has no " + std::string(w) +
                             " calculation yet");
    throw UsageError("unknown item '" + shown + "': expected NAME=TEXT or one of " + wordList(page) +
                     didYouMean(item, actionWords(page)));
}

void runAction(const PageSpec& page, FieldArray& texts, const Action& action, DecimalSymbol symbol,
               std::vector<Stop>& stops, ActionTrace* trace) {
    auto addStop = [&](std::string_view word, ChainOutcome& outcome) {
        if (outcome.stop)
            stops.push_back(
                Stop{word, page.field(outcome.stop->field).name, std::move(outcome.stop->message),
                     outcome.stop->operand ? page.field(*outcome.stop->operand).name : std::string_view()});
    };
    switch (action.kind) {
    case Action::Kind::setText:
        texts.setText(action.field, action.text);
        if (trace)
            trace->setComputed(action.field, true);
        break;
    case Action::Kind::clear:
        clearPage(page, texts);
        if (trace)
            for (FieldId id : page.clearIds())
                trace->setComputed(id, false);
        break;
    case Action::Kind::chain: {
        ChainOutcome outcome = trace && trace->explain()
                                   ? runExplained(*action.chain, texts, symbol, trace->explanations)
                                   : action.chain->run(texts, symbol);
        if (trace)
            for (FieldId id : outcome.written)
                trace->setComputed(id, true);
        addStop(action.chain->chain().action, outcome);
        break;
    }
    case Action::Kind::choose: {
        ChainOutcome outcome = chooseParts(page, texts, symbol);
        if (trace)
            for (FieldId id : outcome.written)
                trace->setComputed(id, true);
        addStop(chooseWord, outcome);
        break;
    }
    }
}

std::string describeStops(const std::vector<Stop>& stops) {
    std::string out;
    for (const Stop& s : stops) {
        if (!out.empty())
            out += "; ";
        out.append(s.action).append(":").append(s.field).append(" ").append(s.message);
    }
    return out;
}

} // namespace varnesk::cli
