// Every declared parameter, check parameter, build setting and simulation setting alike, at the
// edges of its range: what the reader takes, what the words say it takes, and its default.

#include "model/checkparameters.h"
#include "model/parameter.h"
#include "number/numbertext.h"
#include "transformer/buildsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace varnesk {
namespace {

struct Declared {
    const Parameter* parameter;
    double defaultValue;
};

std::vector<Declared> everyParameter() {
    std::vector<Declared> all;
    for (const CheckParameter& p : checkParameters())
        all.push_back({&p, p.defaultValue});
    const BuildSettings defaults;
    for (const auto list : {buildParameters(), simulationParameters()})
        for (const BuildParameter& p : list)
            all.push_back({&p, defaults.*p.value});
    return all;
}

class EveryParameter : public testing::TestWithParam<Declared> {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The words name each bound the way the reader treats it, and a bound's text reads as the
// number does, so that the option, the dialogs and the design file refuse alike.
TEST_P(EveryParameter, TakesWhatItsWordsSayAtBothBounds) {
    const Parameter& p = *GetParam().parameter;
    const ParameterRange& r = p.range;
    const std::string words = valuesWords(p);
    const DecimalSymbol point;
    const std::string lowest = writeNumber(r.lowest, point);
    EXPECT_EQ(takes(p, r.lowest), r.lowestIncluded) << words;
    EXPECT_EQ(readParameter(p, lowest, point).has_value(), r.lowestIncluded) << words;
    EXPECT_TRUE(contains(words, (r.lowestIncluded ? " from " : " above ") + lowest) ||
                (r.lowestIncluded && contains(words, " at least " + lowest)))
        << words;
    EXPECT_FALSE(takes(p, std::nextafter(r.lowest, -INFINITY))) << words;
    if (std::isinf(r.highest)) {
        EXPECT_EQ(p.wording, ParameterWording::check) << "a setting's words give both bounds";
    } else {
        const std::string highest = writeNumber(r.highest, point);
        EXPECT_EQ(takes(p, r.highest), r.highestIncluded) << words;
        EXPECT_EQ(readParameter(p, highest, point).has_value(), r.highestIncluded) << words;
        EXPECT_TRUE(r.highestIncluded
                        ? contains(words, " to " + highest) || contains(words, " at most " + highest)
                        : contains(words, " below " + highest))
            << words;
        EXPECT_FALSE(takes(p, std::nextafter(r.highest, INFINITY))) << words;
    }
    // A count says so, and takes no fraction.
    EXPECT_EQ(contains(words, " whole "), r.whole) << words;
    if (r.whole) {
        EXPECT_TRUE(takes(p, r.lowest + 2)) << words;
        EXPECT_FALSE(takes(p, r.lowest + 1.5)) << words;
    }
    EXPECT_FALSE(takes(p, NAN));
    EXPECT_FALSE(readParameter(p, "", point).has_value());
}

TEST_P(EveryParameter, TakesItsDefaultAndIsDeclaredWhole) {
    const Parameter& p = *GetParam().parameter;
    EXPECT_TRUE(takes(p, GetParam().defaultValue)) << valuesWords(p);
    EXPECT_TRUE(p.option.starts_with("--"));
    EXPECT_FALSE(p.name.empty() || p.label.english.empty() || p.label.chinese.empty() || p.basis.empty() ||
                 p.ask.empty());
    // A setting's help says what it is apart from its label; a check parameter's label says it.
    EXPECT_EQ(p.meaning.empty(), p.wording == ParameterWording::check);
}

INSTANTIATE_TEST_SUITE_P(Declarations, EveryParameter, testing::ValuesIn(everyParameter()),
                         [](const testing::TestParamInfo<Declared>& info) {
                             return std::string(info.param.parameter->name);
                         });

TEST(Parameters, HaveOneNameAndOneOptionEach) {
    std::set<std::string_view> names, options;
    for (const Declared& d : everyParameter()) {
        EXPECT_TRUE(names.insert(d.parameter->name).second) << d.parameter->name;
        EXPECT_TRUE(options.insert(d.parameter->option).second) << d.parameter->option;
    }
}

// The two wordings, as the options' refusals read them.
TEST(Parameters, WordTheirRefusalsByTheirKind) {
    EXPECT_EQ(refusalWords(checkParameter("switchRating")), "the rating in volts, a number above 0");
    EXPECT_EQ(refusalWords(checkParameter("saturationMargin")),
              "the margin in per cent, a number at least 0");
    const auto settings = buildParameters();
    const auto kc = std::ranges::find(settings, "kc", &BuildParameter::name);
    ASSERT_NE(kc, settings.end());
    EXPECT_EQ(refusalWords(*kc), "a number above 1 to 10");
    Parameter open{
        .name = "x", .ask = "a number", .range = {0, true, 5, false}, .wording = ParameterWording::check};
    EXPECT_EQ(valuesWords(open), "a number from 0 and below 5");
}

} // namespace
} // namespace varnesk
