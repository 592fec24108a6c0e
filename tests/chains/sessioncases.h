#pragma once

// Sequences of actions on a design session with what they leave: the stops' sentences and
// which results count as computed. The window and the command line run the same sequences.

#include "design/session.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnesk::testing {

struct SessionCase {
    std::string_view page;                     // "psr" or "ssr"
    std::vector<std::string> items;            // NAME=TEXT types a text; a word presses its button
    std::vector<std::string> stops;            // the sentences of the stops, in order
    std::vector<std::string_view> computed;    // results that count as computed afterwards
    std::vector<std::string_view> notComputed; // results that do not
};

inline const std::vector<SessionCase>& sessionCases() {
    static const std::vector<SessionCase> cases{
        {"psr", {"design"}, {}, {"n", "Lp", "Rup"}, {"zRup", "zIpeak"}},
        {"psr",
         {"Vo=abc", "design"},
         {"design stopped at n: the text 'abc' of Vo is not a valid floating point value"},
         {},
         {"n", "Lp"}},
        // A clear forgets the design's results; verifying the cleared page divides zero by zero.
        {"psr",
         {"design", "clear", "verify"},
         {"verify stopped at zRup: zero divided by zero"},
         {},
         {"n", "zRup"}},
        // The results before the stopping step stay computed; a later chain still runs.
        {"psr",
         {"design", "choose", "Vo=1e999", "verify", "Vo=5", "verify"},
         {"verify stopped at zRup: the text '1e999' of Vo is not a valid floating point value"},
         {"n", "zn", "zRup", "zIpeak"},
         {}},
        // A result typed counts as computed until a clear.
        {"psr", {"clear", "Lp=5"}, {}, {"Lp"}, {"n", "Np"}},
        {"ssr", {"clear", "Rdown=30"}, {}, {"Rdown"}, {"Np", "Lp"}},
        {"ssr",
         {"choose"},
         {"choose stopped at zLp: no inductance can be chosen from Lp"},
         {},
         {"zn", "zIpeak"}},
        {"ssr", {"design", "choose", "verify", "clear"}, {}, {}, {"Np", "Lp", "zn"}},
        {"ssr", {"Vo=0", "design", "choose", "verify"}, {}, {"Np", "zn", "zKrf"}, {}},
    };
    return cases;
}

inline const PageSpec& pageOf(std::string_view key) {
    return key == "psr" ? psrPage() : ssrPage();
}

// Runs a case's items on the session.
inline void runItems(DesignSession& session, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (const auto eq = item.find('='); eq != std::string::npos)
            session.setText(session.page().id(item.substr(0, eq)), item.substr(eq + 1));
        else
            session.press(item);
    }
}

} // namespace varnesk::testing
