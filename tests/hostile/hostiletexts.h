#pragma once

// Short hostile texts that a user can type, paste or pass as an argument. The core's chains,
// the command-line tool and the window are each tried with every one of them.

#include "number/numbertext.h"

#include <ostream>
#include <string>
#include <vector>

namespace varnesk::hostile {

struct HostileText {
    std::string name;
    std::string text;
    ReadStatus status; // read with the full stop as the decimal symbol
    std::string plain; // for a readable text: a short text of the same number
    std::string shown; // for a text that is not valid UTF-8: the text as UTF-8 output shows it
};

// Names the case in test output instead of dumping its text, which may be megabytes long.
inline void PrintTo(const HostileText& h, std::ostream* os) {
    *os << h.name;
}

inline std::vector<HostileText> shortHostileTexts() {
    using S = ReadStatus;
    return {
        {"empty", "", S::notANumber, {}, {}},
        {"spaces only", "    ", S::notANumber, {}, {}},
        {"a tab", "\t", S::notANumber, {}, {}},
        {"a tab before a number", "\t12", S::notANumber, {}, {}},
        {"a NUL byte inside",
         std::string("1\0"
                     "2",
                     3),
         S::notANumber,
         {},
         {}},
        {"a NUL byte at the end", std::string("12\0", 3), S::notANumber, {}, {}},
        {"invalid UTF-8",
         "\xff\xfe"
         "12",
         S::notANumber,
         {},
         "\uFFFD\uFFFD"
         "12"},
        {"a lone continuation byte", "1\x80", S::notANumber, {}, "1\uFFFD"},
        {"right-to-left mark", "\u200F12", S::notANumber, {}, {}},
        {"right-to-left override", "12\u202E", S::notANumber, {}, {}},
        {"no-break space", "\u00A012", S::notANumber, {}, {}},
        {"full-width digits", "１２", S::notANumber, {}, {}},
        {"Arabic-Indic digits", "\u0661\u0662", S::notANumber, {}, {}},
        {"infinity sign", "∞", S::notANumber, {}, {}},
        {"NaN", "NaN", S::notANumber, {}, {}},
        {"exponent with 4 digits past 500", "1E5000", S::notANumber, {}, {}},
        {"negative exponent past 500", "1E-5000", S::notANumber, {}, {}},
        {"too large", "1E500", S::outOfRange, {}, {}},
        {"too large for the extended format", "-1E4999", S::outOfRange, {}, {}},
        {"below the smallest double", "1E-400", S::ok, "0", {}},
    };
}

} // namespace varnesk::hostile
