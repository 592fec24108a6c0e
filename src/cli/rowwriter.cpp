#include "rowwriter.h"

#include "advice.h"
#include "report.h"

namespace varnesk::cli {

RowWriter::RowWriter(const PageSpec& page, DecimalSymbol symbol, bool json, char delimiter,
                     CheckOptions checks)
    : page_(page), symbol_(symbol), checkOptions_(checks), json_(json), csv_(delimiter) {
    if (!json)
        return;
    FieldArray defaults(page);
    resetToDefaults(page, defaults, symbol);
    object_ = pageJson(page, symbol, defaults, {});
    object_["checks"] = nlohmann::ordered_json::array(); // before any pointer into the object is taken
    for (auto& item : object_["fields"].items())
        slots_.push_back(&item.value().get_ref<std::string&>());
    stops_ = &object_["stops"];
    checks_ = &object_["checks"];
}

std::string RowWriter::header() const {
    if (json_)
        return {};
    std::string out;
    for (const FieldSpec& f : page_.fields) {
        csv_.appendCell(out, f.name);
        out += csv_.delimiter();
    }
    out += "stops";
    out += csv_.delimiter();
    out += "checks\r\n";
    return out;
}

void RowWriter::append(std::string& out, const FieldArray& texts, const std::vector<Stop>& stops,
                       const std::vector<const CheckSpec*>& firing) {
    if (json_) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            slots_[i]->assign(texts[static_cast<FieldId>(i)]);
        stops_->clear();
        for (const Stop& s : stops)
            stops_->push_back(stopJson(s));
        fired_.clear();
        for (const CheckSpec* c : firing)
            fired_.push_back(describeFiring(*c, page_, texts, symbol_, checkOptions_));
        *checks_ = checksJson(fired_);
        out += dumpJson(object_);
        out += '\n';
        return;
    }
    for (const std::string& t : texts.texts()) {
        csv_.appendCell(out, t);
        out += csv_.delimiter();
    }
    csv_.appendCell(out, describeStops(stops));
    out += csv_.delimiter();
    ids_.clear();
    for (const CheckSpec* c : firing)
        ids_.append(ids_.empty() ? "" : "; ").append(c->id);
    csv_.appendCell(out, ids_);
    out += "\r\n";
}

} // namespace varnesk::cli
