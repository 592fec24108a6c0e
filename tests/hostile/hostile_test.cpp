// Hostile texts typed into every input field of both pages: a chain that reads the field
// stops at its first step that reads it, or computes exactly as with the plain text of the
// same number; nothing crashes and every input keeps its text byte for byte.

#include "hostiletexts.h"
#include "model/page.h"
#include "number/numbertext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace varnesk {
namespace {

constexpr std::size_t tenMegabytes = 10'000'000;

class Texts : public FieldTexts {
  public:
    Texts(const PageSpec& page, DecimalSymbol symbol) : texts(page.fields.size()) {
        resetToDefaults(page, *this, symbol);
    }
    std::string text(FieldId field) const override { return texts.at(field); }
    void setText(FieldId field, std::string_view text) override { texts.at(field) = std::string(text); }
    std::vector<std::string> texts;
};

using hostile::HostileText;

std::string digits(std::size_t count) {
    std::string s(count, '0');
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<char>('1' + i % 9);
    return s;
}

// The shared short texts, and texts of megabytes that only the core takes in every field.
std::vector<HostileText> hostileTexts() {
    using S = ReadStatus;
    std::vector<HostileText> texts = hostile::shortHostileTexts();
    texts.insert(texts.end(),
                 {
                     {"10 MB of digits", digits(tenMegabytes), S::outOfRange, {}, {}},
                     {"10 MB of digits and x", digits(tenMegabytes) + "x", S::notANumber, {}, {}},
                     {"10 MB of zeros before 7.5", std::string(tenMegabytes, '0') + "7.5", S::ok, "7.5", {}},
                     {"10 MB of threes as a fraction, scaled",
                      "0." + std::string(tenMegabytes, '3') + "E1",
                      S::ok,
                      "3.33333333333333333333333333",
                      {}},
                 });
    return texts;
}

class HostileInput : public ::testing::TestWithParam<HostileText> {};

// The first step of a chain that reads a field, if any.
std::optional<std::size_t> firstReader(const Chain& chain, std::string_view field) {
    for (std::size_t i = 0; i < chain.steps.size(); ++i) {
        const auto& ops = chain.steps[i].operands;
        if (std::find(ops.begin(), ops.end(), field) != ops.end())
            return i;
    }
    return std::nullopt;
}

TEST_P(HostileInput, EveryInputFieldOfEveryChain) {
    const HostileText& h = GetParam();
    const DecimalSymbol symbol;
    ASSERT_EQ(parseNumber(h.text, symbol).status, h.status);
    if (h.status == ReadStatus::ok) {
        ASSERT_EQ(parseNumber(h.text, symbol).value, parseNumber(h.plain, symbol).value);
    }

    // A text of megabytes goes into each field once, through the first chain that reads it.
    const bool huge = h.text.size() > 1'000'000;
    for (const PageSpec* page : allPages()) {
        std::vector<bool> tried(page->fields.size(), false);
        for (const ResolvedChain& chain : page->resolvedChains()) {
            Texts defaults(*page, symbol);
            Texts baseline = defaults;
            const ChainOutcome base = chain.run(baseline, symbol);

            for (std::size_t f = 0; f < page->fields.size(); ++f) {
                const FieldSpec& field = page->fields[f];
                if (field.kind != FieldKind::input || (huge && tried[f]))
                    continue;
                const auto reader = firstReader(chain.chain(), field.name);
                if (!reader)
                    continue;
                tried[f] = true;
                SCOPED_TRACE(std::string(page->key) + " " + std::string(chain.chain().action) + " " +
                             std::string(field.name));
                Texts texts = defaults;
                texts.texts[f] = h.text;
                const ChainOutcome got = chain.run(texts, symbol);

                // Every field the chain does not write keeps its text; the hostile one too.
                ASSERT_TRUE(texts.texts[f] == h.text);
                for (std::size_t k = 0; k < page->fields.size(); ++k) {
                    const auto id = static_cast<FieldId>(k);
                    if (k != f &&
                        std::find(got.written.begin(), got.written.end(), id) == got.written.end()) {
                        ASSERT_EQ(texts.texts[k], defaults.texts[k]) << page->fields[k].name;
                    }
                }

                if (h.status != ReadStatus::ok) {
                    // Each step before a stop wrote its one result.
                    if (base.stop && base.written.size() < *reader) {
                        EXPECT_EQ(got.written, base.written);
                        continue;
                    }
                    ASSERT_TRUE(got.stop.has_value());
                    EXPECT_EQ(got.stop->field, page->fields[chain.results()[*reader]].name);
                    EXPECT_EQ(got.stop->reason, StopReason::unreadable);
                    EXPECT_TRUE(got.stop->message == invalidNumberMessage(h.text));
                    // The steps before it wrote what they write with the defaults.
                    ASSERT_EQ(got.written.size(), *reader);
                    for (FieldId id : got.written)
                        EXPECT_EQ(texts.texts[id], baseline.texts[id]) << page->fields[id].name;
                } else {
                    Texts plain = defaults;
                    plain.texts[f] = h.plain;
                    const ChainOutcome want = chain.run(plain, symbol);
                    EXPECT_EQ(got.written, want.written);
                    EXPECT_EQ(got.stop.has_value(), want.stop.has_value());
                    for (std::size_t k = 0; k < page->fields.size(); ++k)
                        if (k != f) {
                            EXPECT_EQ(texts.texts[k], plain.texts[k]) << page->fields[k].name;
                        }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileInput, ::testing::ValuesIn(hostileTexts()),
                         [](const ::testing::TestParamInfo<HostileText>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A regional setting is outside text too: anything that is not one valid UTF-8 character at
// its start falls back to the full stop, and a symbol of any length reads and writes.
TEST(HostileRegionalSetting, DecimalSymbolFromAnyText) {
    const struct {
        const char* name;
        std::string text;
        char32_t symbol;
    } cases[] = {
        {"empty", "", U'.'},
        {"comma", ",", U','},
        {"comma and more", ",x", U','},
        {"Arabic decimal separator", "\u066B", U'\u066B'},
        {"three bytes", "\u2396", U'\u2396'},
        {"four bytes", "\U0001D15F", U'\U0001D15F'},
        {"lone continuation byte", "\x80", U'.'},
        {"byte never in UTF-8", "\xFF", U'.'},
        {"cut short", "\xD9", U'.'},
        {"cut short, three bytes", "\xE2\x8E", U'.'},
        {"bad continuation", "\xD9\x41", U'.'},
        {"overlong", "\xC0\xAE", U'.'},
        {"surrogate", "\xED\xA0\x80", U'.'},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecimalSymbol symbol = DecimalSymbol::fromText(c.text);
        EXPECT_EQ(symbol.codePoint(), c.symbol);
        std::string half = "0";
        half.append(symbol.utf8());
        half += '5';
        EXPECT_EQ(writeNumber(0.5, symbol), half);
        EXPECT_EQ(parseNumber(half, symbol).value, 0.5);
    }
}

} // namespace
} // namespace varnesk
