#include "fieldlist.h"

#include "numbertext.h"
#include "report.h"

#include <vector>

namespace varnesk::cli {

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
    std::vector<std::vector<std::string>> rows{{"NAME", "KIND", "UNIT", "DEFAULT", "CAPTION", "MEANING"}};
    for (const FieldSpec& f : page.fields)
        rows.push_back({std::string(f.name), std::string(kindName(f.kind)), unitText(f),
                        localizeDefaultText(f.defaultText, symbol), std::string(captionIn(f, language)),
                        std::string(f.quantity)});
    return alignedTable(rows);
}

nlohmann::ordered_json fieldListJson(const PageSpec& page, DecimalSymbol symbol) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FieldSpec& f : page.fields)
        list.push_back({{"name", f.name},
                        {"kind", kindName(f.kind)},
                        {"unit", unitText(f)},
                        {"default", localizeDefaultText(f.defaultText, symbol)},
                        {"caption", f.caption},
                        {"englishCaption", f.englishCaption},
                        {"meaning", f.quantity}});
    return list;
}

} // namespace varnesk::cli
