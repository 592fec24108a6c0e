// Fuzzer over whole chains: every field of a page gets a random text (kept default, random
// bytes, a number-like text or a written number), then one chain runs. Checks that only the
// chain's result fields are written, in step order, that the outcome says what happened,
// that every written text reads back as a number and that a second click writes the same.

#include "model/page.h"
#include "number/numbertext.h"
#include "reference.h"
#include "symbols.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace varnesk;

namespace {

class Texts : public FieldTexts {
  public:
    explicit Texts(std::size_t count) : texts(count) {}
    std::string text(FieldId field) const override { return texts.at(field); }
    void setText(FieldId field, std::string_view text) override {
        texts.at(field) = std::string(text);
        writes.push_back(field);
    }
    std::vector<std::string> texts;
    std::vector<FieldId> writes;
};

[[noreturn]] void fail(const PageSpec& page, const ResolvedChain& chain, const char* what,
                       std::string_view detail) {
    std::fprintf(stderr, "chain %s %s: %s [%.*s]\n", std::string(page.key).c_str(),
                 std::string(chain.chain().action).c_str(), what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

std::string numberLike(FuzzedDataProvider& in) {
    static constexpr char alphabet[] = "0123456789012345678901234567890123456789.,eE+- ";
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 24);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s += alphabet[in.ConsumeIntegralInRange<std::size_t>(0, sizeof alphabet - 2)];
    return s;
}

std::string fieldText(FuzzedDataProvider& in, const FieldSpec& field, DecimalSymbol symbol) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
    case 1:
        return localizeDefaultText(field.defaultText, symbol);
    case 2:
        return in.ConsumeRandomLengthString(48);
    case 3:
        return numberLike(in);
    case 4: {
        // A scaled default keeps the chain going with values far from the usual ones.
        const double factor = in.ConsumeFloatingPoint<double>();
        return writeNumber(factor, symbol);
    }
    default: {
        std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? writeNumber(value, symbol) : std::string("0");
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto pages = allPages();
    const PageSpec& page = *pages[in.ConsumeIntegralInRange<std::size_t>(0, pages.size() - 1)];
    const auto& chains = page.resolvedChains();
    if (chains.empty())
        return 0;
    const ResolvedChain& chain = chains[in.ConsumeIntegralInRange<std::size_t>(0, chains.size() - 1)];
    const DecimalSymbol symbol = fuzzsupport::symbolFromByte(in.ConsumeIntegral<std::uint8_t>());

    Texts fields(page.fields.size());
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        fields.texts[i] = fieldText(in, page.fields[i], symbol);
    const std::vector<std::string> before = fields.texts;

    const ChainOutcome outcome = chain.run(fields, symbol);
    const std::vector<FieldId>& results = chain.results();

    // Written: the results of the steps that ran, in order, and nothing else.
    if (fields.writes != outcome.written)
        fail(page, chain, "the outcome misreports the fields written", "");
    // Each step before a stop writes its one result: a stop comes at step written.size().
    const std::size_t ran = outcome.written.size();
    if (ran > results.size() || (outcome.stop ? ran == results.size() : ran != results.size()) ||
        !std::equal(outcome.written.begin(), outcome.written.end(), results.begin(),
                    results.begin() + static_cast<std::ptrdiff_t>(ran)))
        fail(page, chain, "written fields are not the results of the steps that ran", "");
    else if (outcome.stop && outcome.stop->field != page.field(results[ran]).name)
        fail(page, chain, "the stop names another field than its step's result", "");

    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        const bool written =
            std::find(outcome.written.begin(), outcome.written.end(), id) != outcome.written.end();
        if (!written && fields.texts[i] != before[i])
            fail(page, chain, "a field not written changed", page.fields[i].name);
        if (page.fields[i].kind == FieldKind::input && fields.texts[i] != before[i])
            fail(page, chain, "an input field changed", page.fields[i].name);
        if (written) {
            const reference::Reading back = reference::read(fields.texts[i], symbol.utf8());
            if (back.status == reference::Status::notANumber)
                fail(page, chain, "a written text is not a number", fields.texts[i]);
        }
    }

    // A second click over the texts the first one left writes the same texts again.
    Texts again = fields;
    again.writes.clear();
    const ChainOutcome second = chain.run(again, symbol);
    if (again.texts != fields.texts || second.written != outcome.written ||
        second.stop.has_value() != outcome.stop.has_value())
        fail(page, chain, "a second click writes other texts", "");
    return 0;
}
