#pragma once

class QMimeData;

namespace varnesk {

class CalculatorForm;

// Every field of the page a row, in panel order: name, text, unit and caption (in the page's
// language). As tab-separated lines, which a spreadsheet pastes as four columns, and as an HTML
// table for a rich paste. A cell holding a tab, a line break or a quote is quoted as in CSV.
QMimeData* pageResultsMimeData(const CalculatorForm& form);

// Puts them on the clipboard.
void copyAllResults(const CalculatorForm& form);

} // namespace varnesk
