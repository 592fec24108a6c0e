/*
 * Turns one item of user input into an action on a page, and joins stops into a single line of
 * text. An item containing '=' sets a field's text; any other item must be one of the page's
 * words. Whatever fits neither form ends in a UsageError that says what the page accepts.
 */
#include "action.h"

#include "model/fieldnames.h"
#include "suggest.h"
#include "usageerror.h"
#include "utf8text.h"

namespace varnesk::cli {

namespace {
// Every word a page might know, so a word the page lacks gets its own message.
constexpr std::string_view knownChainWords[] = {"design", "verify", "choose", buildWord};

std::string wordList(const PageSpec& page) {
    std::string list;
    for (std::string_view w : pageWords(page)) {
        if (!list.empty())
            list += ", ";
        list += w;
    }
    return list;
}
} // namespace

Action parseItem(const PageSpec& page, std::string_view item, bool allowSetText) {
    const std::string shown = validUtf8(item);
    // Splits at the first '=', so the text may contain more of them: "NAME=a=b" sets "a=b", and
    // "NAME=" sets an empty text.
    if (const auto eq = item.find('='); eq != std::string_view::npos) {
        if (!allowSetText)
            throw UsageError("'" + shown + "': batch mode takes only the words " + wordList(page) +
                             "; texts come from the CSV columns");
        const std::string_view name = item.substr(0, eq);
        const auto field = findFieldOrAlias(page, name);
        if (!field) {
            const std::string hint = didYouMean(name, fieldNamesAndAliases(page));
            // The message ends with either the suggestion or the whole item, not both.
            throw UsageError("page " + std::string(page.key) + " has no field '" + validUtf8(name) + "'" +
                             (hint.empty() ? " (in '" + shown + "')" : hint));
        }
        return Action{Action::Kind::setText, *field, validUtf8(item.substr(eq + 1)), nullptr};
    }
    if (std::optional<Action> action = findAction(page, item))
        return std::move(*action);
    // findAction has already failed, so a match here is a word that this page lacks.
    for (std::string_view w : knownChainWords)
        if (item == w)
            throw UsageError("page " + std::string(page.key) + " has no " + std::string(w) +
                             " calculation yet");
    throw UsageError("unknown item '" + shown + "': expected NAME=TEXT or one of " + wordList(page) +
                     didYouMean(item, pageWords(page)));
}

// Gives "action:field message" for each stop, separated by "; ", and an empty string for no stops.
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
