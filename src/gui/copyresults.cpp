/*
 * Turns a page's fields into clipboard data in two forms built side by side in one pass, plain
 * tab-separated lines and an HTML table, so both hold the same cells in the same order. Building
 * is kept apart from the clipboard itself: copyAllResults only passes the finished object on.
 */
#include "copyresults.h"

#include "calculatorform.h"
#include "model/fieldnames.h"
#include "qtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

namespace varnesk {

namespace {

// A spreadsheet reads a quoted cell whole, tabs and line breaks included.
QString tsvCell(const QString& text) {
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

} // namespace

QMimeData* pageResultsMimeData(const CalculatorForm& form) {
    const PageSpec& page = form.page();
    QString tsv;
    QString html = QStringLiteral("<meta charset=\"utf-8\"><table>\n");
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        const FieldSpec& f = page.fields[i];
        const QString cells[] = {qs(f.name), form.field(id)->text(), qs(unitText(f)),
                                 qs(f.bilingual().in(form.language()))};
        html += QStringLiteral("<tr>");
        for (std::size_t c = 0; c < std::size(cells); ++c) {
            // The tab is added outside tsvCell, so a separator is never quoted.
            tsv += (c == 0 ? QString() : QStringLiteral("\t")) + tsvCell(cells[c]);
            html += QStringLiteral("<td>") + cells[c].toHtmlEscaped() + QStringLiteral("</td>");
        }
        tsv += QStringLiteral("\n");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    auto* data = new QMimeData;
    data->setText(tsv);
    data->setHtml(html);
    return data;
}

void copyAllResults(const CalculatorForm& form) {
    // The clipboard takes ownership of the object, so nothing here deletes it.
    QGuiApplication::clipboard()->setMimeData(pageResultsMimeData(form));
}

} // namespace varnesk
