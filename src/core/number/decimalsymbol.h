#pragma once

#include <string_view>

namespace varnesk {

// The one character that separates a number's integer digits from its fraction, taken from
// the user's regional settings. Held with its UTF-8 form so texts can be scanned bytewise.
class DecimalSymbol {
  public:
    constexpr DecimalSymbol() : DecimalSymbol(U'.') {}
    constexpr explicit DecimalSymbol(char32_t codePoint) : codePoint_(codePoint) {
        if (codePoint < 0x80) {
            utf8_[0] = static_cast<char>(codePoint);
            size_ = 1;
        } else if (codePoint < 0x800) {
            utf8_[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            utf8_[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            size_ = 2;
        } else if (codePoint < 0x10000) {
            utf8_[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            utf8_[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8_[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            size_ = 3;
        } else {
            utf8_[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            utf8_[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            utf8_[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8_[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            size_ = 4;
        }
    }

    constexpr char32_t codePoint() const { return codePoint_; }
    constexpr std::string_view utf8() const { return {utf8_, size_}; }
    friend constexpr bool operator==(const DecimalSymbol& a, const DecimalSymbol& b) {
        return a.codePoint_ == b.codePoint_;
    }

    // The first character of a UTF-8 text, or the full stop when the text is empty or not
    // valid UTF-8 (a regional setting that cannot be read).
    static DecimalSymbol fromText(std::string_view text);

  private:
    char32_t codePoint_;
    char utf8_[4] = {};
    std::size_t size_ = 0;
};

// Whether the symbol can separate a number's fraction without being taken for another part of
// a number text: no digit, sign, exponent letter, blank or control character.
bool isDecimalSymbolUsable(DecimalSymbol symbol);

// The decimal symbol of the process's regional settings (LC_NUMERIC from the environment),
// read without touching the process locale; "." when it cannot be read.
DecimalSymbol systemDecimalSymbol();

} // namespace varnesk
