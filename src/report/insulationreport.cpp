/*
 * Turns the insulation part of a transformer build into HTML fragments. One function renders the
 * computed coordination as a table with its notes, the other renders the settings as bare rows for
 * a table that the caller opens and closes.
 */
#include "insulationreport.h"

#include "htmltext.h"
#include "insulation/coordination.h"

namespace varnesk::report {

std::string insulationReport(const BuildSheet& sheet, DecimalSymbol symbol) {
    if (!sheet.insulationCoordination)
        return {};
    const InsulationCoordination& c = *sheet.insulationCoordination;
    std::string out =
        "<h3>Insulation (IEC 62368-1)</h3>\n<table class=\"build insulation\" id=\"insulation\">\n"
        "<tr><th>Quantity</th><th>Required</th><th>Provided</th><th>Basis</th></tr>\n";
    for (const InsulationRow& r : insulationTable(c, symbol, 4)) {
        // The verdict row is recognised by its quantity text, so that text must stay the same as
        // the one insulationTable writes. Its result is set in bold, with the "stop" class added
        // when the coordination does not pass.
        const bool verdict = r.quantity == "Verdict";
        const std::string required = verdict
                                         ? std::string(c.passes ? "<strong>" : "<strong class=\"stop\">") +
                                               escaped(r.required) + "</strong>"
                                         : escaped(r.required);
        // A row with nothing provided shows a dash, so the cell does not look forgotten.
        out += "<tr><td>" + escaped(r.quantity) + "</td><td>" + required + "</td><td>" +
               (r.provided.empty() ? std::string("–") : escaped(r.provided)) + "</td><td>" +
               escaped(r.basis) + "</td></tr>\n";
    }
    out += "</table>\n<ul class=\"insulation-notes\">\n";
    for (const std::string& note : c.notes)
        out += "<li>" + escaped(note) + "</li>\n";
    return out + "</ul>\n";
}

// Each row has three cells, to which the caller's table header must correspond.
std::string insulationSettingRows(const InsulationSettings& settings) {
    std::string out;
    for (const InsulationOption& row : insulationOptions())
        out += "<tr><td>" + escaped(row.name) + " <span class=\"meaning\">" + escaped(row.meaning) +
               "</span></td><td><span class=\"num\">" + escaped(row.text(settings)) + "</span></td><td>" +
               escaped(row.values) + " (IEC 62368-1:2018, ed. 3)</td></tr>\n";
    return out;
}

} // namespace varnesk::report
