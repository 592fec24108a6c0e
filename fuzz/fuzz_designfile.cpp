// Fuzzer of the design file reader: any text is either refused with DesignFileError or read as
// a whole design of its page, and a design read is written and read again to the same texts and
// computed flags.
// Input: the file's text.

#include "design/designfile.h"
#include "fail.h"
#include "model/fieldarray.h"
#include "model/page.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace varnesk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SavedDesign design;
    try {
        design = parseDesign(text);
    } catch (const DesignFileError&) {
        return 0;
    }
    if (!design.page)
        fuzzFail("design file", "no page");
    const PageSpec& page = *design.page;
    if (design.texts.size() != page.fields.size() || design.computed.size() != page.fields.size())
        fuzzFail("design file", "not a text and a flag for every field");
    for (const std::string& t : design.texts)
        if (t.size() > designTextMaxBytes)
            fuzzFail("design file", "a text longer than a design file keeps");
    FieldArray texts(page);
    applyDesign(design, texts);
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        if (texts[static_cast<FieldId>(i)] != design.texts[i])
            fuzzFail("design file", "applyDesign set another text");
    std::string again;
    try {
        again = designFileText(page, texts, design.symbol,
                               [&](FieldId id) { return static_cast<bool>(design.computed[id]); });
    } catch (const DesignFileError&) {
        fuzzFail("design file", "a design read cannot be written");
    }
    SavedDesign reread;
    try {
        reread = parseDesign(again);
    } catch (const DesignFileError&) {
        fuzzFail("design file", "a design written cannot be read");
    }
    if (reread.page != design.page || reread.texts != design.texts || reread.computed != design.computed ||
        reread.symbol.codePoint() != design.symbol.codePoint())
        fuzzFail("design file", "a design written and read again differs");
    return 0;
}
