/*
 * Formats one design at a time onto the end of a caller's string, as a CSV row or a JSON line. For
 * JSON the constructor builds the object once and keeps pointers to its field strings and its two
 * lists, and append() overwrites the values through them. append() also reuses scratch members, so
 * one writer must not be used by two threads at once. For CSV, header() and append() have to agree
 * on the columns and their order.
 */
#include "rowwriter.h"

#include "buildoutput.h"
#include "checkoutput.h"
#include "designoutput.h"
#include "number/numbertext.h"

namespace varnesk::cli {

RowWriter::RowWriter(const PageSpec& page, DecimalSymbol symbol, bool json, char delimiter,
                     CheckOptions checks, const BuildSettings* build, bool autoCore)
    : page_(page), symbol_(symbol), checkOptions_(checks), json_(json), csv_(delimiter), build_(build),
      autoCore_(autoCore) {
    if (!json)
        return;
    // The default texts only give each field a string to point at; append() assigns over them for
    // each design.
    FieldArray defaults(page);
    resetToDefaults(page, defaults, symbol);
    object_ = pageJson(page, symbol, defaults, {});
    object_["checks"] = nlohmann::ordered_json::array(); // before any pointer into the object is taken
    for (auto& item : object_["fields"].items())
        slots_.push_back(&item.value().get_ref<std::string&>());
    // The ordered object holds its members in a vector, so adding a key to object_ after this
    // could move them and leave both pointers dangling.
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
    out += "checks";
    if (build_)
        for (const char* column : {"core", "fits", "heightUsed", "fill", "primary", "secondary", "auxiliary",
                                   "totalLoss", "hotSpot"}) {
            out += csv_.delimiter();
            out += column;
        }
    if (autoCore_) {
        out += csv_.delimiter();
        out += "noCoreChanges";
    }
    out += "\r\n";
    return out;
}

void RowWriter::append(std::string& out, const FieldArray& texts, const std::vector<Stop>& stops,
                       const std::vector<const CheckSpec*>& firing, const BuildSheet* sheet,
                       const std::vector<std::string>* unchanged) {
    if (json_) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            slots_[i]->assign(texts[static_cast<FieldId>(i)]);
        // Clearing empties the array but leaves it an array, so a design without stops prints [].
        stops_->clear();
        for (const Stop& s : stops)
            stops_->push_back(stopJson(s));
        fired_.clear();
        for (const CheckSpec* c : firing)
            fired_.push_back(describeFiring(*c, page_, texts, symbol_, checkOptions_));
        if (sheet)
            fired_.insert(fired_.end(), sheet->checks.begin(), sheet->checks.end());
        *checks_ = checksJson(fired_);
        if (build_) {
            // The build goes into a copy: object_ keeps its fixed set of keys, which keeps stops_
            // and checks_ valid, and nothing of one design's build can show up in the next line. A
            // design without a sheet gets a null "build".
            nlohmann::ordered_json line = object_;
            line["build"] = sheet ? buildJson(*sheet, *build_) : nlohmann::ordered_json();
            if (unchanged && !unchanged->empty())
                line["noCoreChanges"] = *unchanged;
            out += dumpJson(line);
        } else {
            out += dumpJson(object_);
        }
        out += '\n';
        return;
    }
    for (const std::string& t : texts.texts()) {
        csv_.appendCell(out, t);
        out += csv_.delimiter();
    }
    csv_.appendCell(out, describeStops(stops));
    out += csv_.delimiter();
    // The ids of the page's checks and then of the sheet's share one cell. A separator is added
    // only once the cell holds something, so two ids give "a; b" and none gives an empty cell.
    ids_.clear();
    for (const CheckSpec* c : firing)
        ids_.append(ids_.empty() ? "" : "; ").append(c->id);
    if (sheet)
        for (const FiredCheck& f : sheet->checks)
            ids_.append(ids_.empty() ? "" : "; ").append(f.id);
    csv_.appendCell(out, ids_);
    if (build_) {
        const auto cell = [&](std::string_view text) {
            out += csv_.delimiter();
            csv_.appendCell(out, text);
        };
        if (sheet) {
            cell(sheet->core->name);
            cell(sheet->fit.fits ? "yes" : "no");
            cell(writeNumber(sheet->fit.heightUsed, symbol_));
            cell(writeNumber(sheet->fit.fill, symbol_));
            // The header names three winding columns, so the sheet has to hold three windings for
            // the losses to land under their own headings. A winding without a wire still takes
            // its cell, left empty.
            for (const WindingBuild& w : sheet->windings)
                cell(w.wire ? std::to_string(w.strands) + " × " + w.wire->name + ", " +
                                  writeNumber(w.layers, symbol_) + " layers"
                            : std::string());
            // W and °C at the settled hot spot; empty when the material is unknown.
            const bool lossy = sheet->losses && sheet->losses->material;
            cell(lossy ? writeNumber(sheet->losses->total, symbol_) : std::string());
            cell(lossy ? writeNumber(sheet->losses->hotSpot, symbol_) : std::string());
        } else {
            // One empty cell for each of the nine build columns in header(), so that a later
            // column stays under its heading.
            for (int k = 0; k < 9; ++k)
                cell({});
        }
    }
    // Depends on autoCore_ alone, as in header(), so the cell is written, empty, even when there
    // are no reasons to list.
    if (autoCore_) {
        out += csv_.delimiter();
        csv_.appendCell(out, unchanged ? joined(*unchanged, "; ") : std::string());
    }
    out += "\r\n";
}

} // namespace varnesk::cli
