/*
 * Checks the message for a typed number: empty when the text can be read, otherwise one for a
 * wrong symbol, a blank text or a value out of range, with its sample numbers written in the given
 * decimal symbol.
 */
#include "model/inputhint.h"

#include <gtest/gtest.h>

namespace varnesk {
namespace {

struct HintCase {
    const char* text;
    char32_t symbol;
    Language language;
    const char* hint;
};

TEST(UnreadableTextHint, SaysWhatIsWrongAndWhatANumberLooksLikeWithTheSymbol) {
    const HintCase cases[] = {
        {"12", U'.', Language::english, ""},
        {" 0,45 ", U',', Language::english, ""},
        {"0.45", U',', Language::english,
         "'0.45' is not a number here: the decimal symbol is ',' (a number looks like 12, 0,45 or 1,5E-3)"},
        {"0,45", U'.', Language::chinese,
         "'0,45' 在这里不是数字：小数点是 '.'（数字的写法如 12、0.45 或 1.5E-3）"},
        {"   ", U',', Language::chinese,
         "此框中没有数字：请输入数字，例如 12、0,45 或 1,5E-3（小数点是 ','）"},
        {"-1E400", U',', Language::english,
         "'-1E400' is beyond the range of numbers here: none is larger than 1,79769313486232E308"},
    };
    // The whole message is compared, so a change of wording or punctuation needs the same change
    // here.
    for (const HintCase& c : cases)
        EXPECT_EQ(unreadableTextHint(c.text, DecimalSymbol(c.symbol), c.language), c.hint) << c.text;
}

} // namespace
} // namespace varnesk
