#include "suggest.h"

#include "utf8text.h"

#include <algorithm>
#include <cctype>

namespace varnesk::cli {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits from what was typed to a name, in half edits: a letter added, changed or dropped, or two
// neighbours swapped, costs two; dropping a letter typed twice in a row ("Voo") costs one, so
// that a key struck twice is the likeliest slip (optimal string alignment).
std::size_t halfEdits(std::string_view typed, std::string_view name) {
    const std::string_view& a = typed;
    const std::string_view& b = name;
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = 2 * i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = 2 * j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t drop = i > 1 && a[i - 1] == a[i - 2] ? 1 : 2;
            d[i][j] =
                std::min({d[i - 1][j] + drop, d[i][j - 1] + 2, d[i - 1][j - 1] + 2 * (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
        }
    return d[a.size()][b.size()];
}

constexpr std::size_t mostHalfEdits = 4;
constexpr std::size_t mostSuggestions = 3;

} // namespace

std::vector<std::string_view> suggestNames(std::string_view typed, std::span<const std::string_view> names) {
    std::vector<std::string_view> found;
    const std::string typedLower = lower(typed);
    for (std::string_view name : names)
        if (lower(name) == typedLower && name != typed)
            found.push_back(name);
    if (!found.empty() || typed.size() > 64) // nobody mistypes a name into a long text
        return found;
    std::size_t best = mostHalfEdits + 1;
    for (std::string_view name : names) {
        const std::size_t d = halfEdits(typedLower, lower(name));
        // The edits must leave most of the name: "x" is no misspelling of "f".
        if (d == 0 || d > mostHalfEdits || d > std::min(typed.size(), name.size()))
            continue;
        if (d < best) {
            best = d;
            found.clear();
        }
        if (d == best)
            found.push_back(name);
    }
    if (found.size() > mostSuggestions)
        found.clear(); // too many alike to be a useful hint
    return found;
}

std::string didYouMean(std::string_view typed, std::span<const std::string_view> names) {
    const std::vector<std::string_view> found = suggestNames(typed, names);
    if (found.empty())
        return {};
    std::string out = "; did you mean ";
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i > 0)
            out += i + 1 == found.size() ? " or " : ", ";
        out.append("'").append(validUtf8(found[i])).append("'");
    }
    return out + "?";
}

} // namespace varnesk::cli
