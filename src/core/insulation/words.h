#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace varnesk::insulationwords {

// Joins the pieces of a sentence in one allocation (and without GCC's false alarms about a
// chain of operator+ on strings).
inline std::string join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out += p;
    return out;
}

} // namespace varnesk::insulationwords
