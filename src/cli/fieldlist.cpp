/*
 * Lists a page's fields with their metadata, as a text table or as JSON. Both builders walk
 * page.fields by index, because the position is also the FieldId that captionAlias takes, and both
 * write default texts with the caller's decimal symbol. alignedTable lays out the table; the JSON
 * carries both captions and so needs no language.
 */
#include "fieldlist.h"

#include "designoutput.h"
#include "model/fieldnames.h"
#include "number/numbertext.h"

#include <vector>

namespace varnesk::cli {

// The switch has no default, so a compiler can point out a kind added to FieldKind but not handled
// here. The last kind leaves the switch for the final return, which gives every path a value.
std::string_view kindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::input:
        return "input";
    case FieldKind::result:
        return "result";
    case FieldKind::editableResult:
        break;
    }
    return "editable result";
}

std::string fieldListTable(const PageSpec& page, Language language, DecimalSymbol symbol) {
    std::vector<std::vector<std::string>> rows{
        {"NAME", "KIND", "UNIT", "DEFAULT", "CAPTION", "MEANING", "ALIAS"}};
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const FieldSpec& f = page.fields[i];
        const std::string_view alias = captionAlias(page, static_cast<FieldId>(i));
        rows.push_back({std::string(f.name), std::string(kindName(f.kind)), unitText(f),
                        localizeDefaultText(f.defaultText, symbol), std::string(f.bilingual().in(language)),
                        std::string(f.quantity), alias.empty() ? "-" : std::string(alias)});
    }
    return alignedTable(rows);
}

nlohmann::ordered_json fieldListJson(const PageSpec& page, DecimalSymbol symbol) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const FieldSpec& f = page.fields[i];
        // Stays an empty array when the field has no alias, where the table shows "-".
        nlohmann::ordered_json aliases = nlohmann::ordered_json::array();
        if (const std::string_view alias = captionAlias(page, static_cast<FieldId>(i)); !alias.empty())
            aliases.push_back(alias);
        list.push_back({{"name", f.name},
                        {"kind", kindName(f.kind)},
                        {"unit", unitText(f)},
                        {"default", localizeDefaultText(f.defaultText, symbol)},
                        {"caption", f.caption},
                        {"englishCaption", f.englishCaption},
                        {"meaning", f.quantity},
                        {"aliases", std::move(aliases)}});
    }
    return list;
}

} // namespace varnesk::cli
