#pragma once

#include "model/chain.h"

#include <QString>
#include <QUrl>

#include <functional>

class QMenu;
class QPoint;
class QWidget;

namespace varnesk {

class CalculatorForm;

// What a design report needs of the desktop: a file the user picks, the browser that opens it,
// and a place to say that writing failed. The tests put their own in place of the system's.
struct ReportDesktop {
    std::function<QString(QWidget* parent, const QString& suggested)> chooseFile; // empty: cancelled
    std::function<bool(const QUrl& url)> openUrl;
    std::function<void(QWidget* parent, const QString& message)> showError;

    static ReportDesktop system();
};
void setReportDesktop(ReportDesktop desktop);

// What loading a catalogue needs of the desktop: the table file the user picks, and a place to
// say why it was refused.
struct CatalogueDesktop {
    std::function<QString(QWidget* parent)> chooseFile; // empty: cancelled
    std::function<void(QWidget* parent, const QString& message)> showError;

    static CatalogueDesktop system();
};
void setCatalogueDesktop(CatalogueDesktop desktop);

// Gives each number field of the form its context menu: the platform's entries, then, below
// them, "Explain" (result fields), "Load catalogue…", "Check parameters…" and "Design report…",
// then the actions of the form itself (its page's entries, see QWidget::actions). Entries are in
// the form's language, except "Explain" and "Design report…", which read the same in both.
void installFieldMenus(CalculatorForm& form);

// The menu as the field shows it; the caller runs and deletes it.
QMenu* fieldContextMenu(CalculatorForm& form, FieldId id);

// The text of the "Explain" popup: the field's formula, the operand texts the page shows now and
// the value they give, beside the field's own text, or why it cannot be computed now; then the
// checks that fire on the field now, with their advice.
QString explanationText(const CalculatorForm& form, FieldId id);
// Opens the explanation in the main window's explain panel, near `where`.
void showExplanation(CalculatorForm& form, FieldId id, const QPoint& where);

// Asks for a data table file and adds its rows to the program's catalogue, on top of the
// installed tables. False when cancelled or when the file was refused (the error is shown, and
// nothing of the file is loaded).
bool loadCatalogue(CalculatorForm& form);

// Opens the dialog that sets the check parameters of the form's page; OK makes its values the
// ones the checks, the explanations and the report use.
void showCheckParameters(CalculatorForm& form);

// Asks for a file, writes the report of the page as it stands into it and opens it in the
// browser. False when cancelled or when writing failed (the error is shown).
bool writeDesignReport(CalculatorForm& form);

} // namespace varnesk
