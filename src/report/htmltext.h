#pragma once

#include <string>
#include <string_view>

namespace varnesk::report {

// Appends text as HTML character data or an attribute value: & < > " ' become references, a
// byte that is not part of valid UTF-8 and a control character other than tab and line feed
// become U+FFFD, so that any text a field holds shows as the characters it is and nothing else.
void appendEscaped(std::string& out, std::string_view text);

inline std::string escaped(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

} // namespace varnesk::report
