/*
 * Builds the context menu of each number field and carries out what its entries ask for. A right
 * click makes a fresh menu through fieldContextMenu, and each entry added here calls one of the
 * functions further down with the same form. The explanation and the report both work from the
 * texts the page shows at that moment, and neither writes to the form's fields. File choosers,
 * error boxes and the browser are reached through two objects that last as long as the program, so
 * whoever replaces them changes what later calls use.
 */
#include "fieldmenu.h"

#include "atomicfile.h"
#include "builddialog.h"
#include "calculatorform.h"
#include "catalogue/buildcatalogue.h"
#include "catalogue/table.h"
#include "checkparametersdialog.h"
#include "designreport.h"
#include "explainpanel.h"
#include "number/numbertext.h"
#include "qtext.h"
#include "windowtexts.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

namespace varnesk {

namespace {

// A pasted text of megabytes would make a popup nobody can read or lay out quickly.
QString shortened(const QString& text) {
    // The result is never longer than the limit: 239 characters from the start, the ellipsis and
    // 60 from the end make 300. A text of exactly 300 is returned whole.
    constexpr qsizetype longest = 300;
    return text.size() <= longest ? text : text.left(longest - 61) + QStringLiteral("…") + text.right(60);
}

// Made on first use and handed out by reference, so that setReportDesktop can assign into the one
// object writeDesignReport asks for at each step.
ReportDesktop& desktop() {
    static ReportDesktop d = ReportDesktop::system();
    return d;
}

CatalogueDesktop& catalogueDesktop() {
    static CatalogueDesktop d = CatalogueDesktop::system();
    return d;
}

} // namespace

ReportDesktop ReportDesktop::system() {
    return ReportDesktop{
        [](QWidget* parent, const QString& suggested) {
            // Cancelling gives a null string, which the caller sees as empty. The dialog itself
            // asks before an existing file is chosen, so writeDesignReport does not ask again.
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Design report"), suggested,
                                                QStringLiteral("HTML pages (*.html *.htm)"));
        },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](QWidget* parent, const QString& message) {
            QMessageBox::warning(parent, QStringLiteral("Design report"), message);
        },
    };
}

// All three functions are replaced together, so a substitute must fill each one it may be asked
// for: calling an empty std::function throws std::bad_function_call.
void setReportDesktop(ReportDesktop d) {
    desktop() = std::move(d);
}

CatalogueDesktop CatalogueDesktop::system() {
    return CatalogueDesktop{
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("Load catalogue"), QString(),
                                                QStringLiteral("Data tables (*.csv *.jsonl)"));
        },
        [](QWidget* parent, const QString& message) {
            QMessageBox::warning(parent, QStringLiteral("Load catalogue"), message);
        },
    };
}

void setCatalogueDesktop(CatalogueDesktop d) {
    catalogueDesktop() = std::move(d);
}

// Call this once for a form. The connections are to lambdas, which Qt does not recognise as
// duplicates, so a second call would open two menus for one click.
void installFieldMenus(CalculatorForm& form) {
    for (std::size_t i = 0; i < form.page().fields.size(); ++i) {
        // A field's position in the page's list serves as its FieldId, so the order of the list
        // and the ids must stay in step.
        const auto id = static_cast<FieldId>(i);
        QLineEdit* edit = form.field(id);
        // Without this policy the line edit would open its own standard menu and
        // customContextMenuRequested would not be emitted.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // The form is the context object, so the connection ends with it and the captured
        // reference is not used after that. The id and the edit are captured by value because they
        // are locals of the loop.
        QObject::connect(edit, &QWidget::customContextMenuRequested, &form,
                         [&form, id, edit](const QPoint& at) {
                             QMenu* menu = fieldContextMenu(form, id);
                             // popup() returns at once, so nobody waits here to delete the menu;
                             // it deletes itself when it closes.
                             menu->setAttribute(Qt::WA_DeleteOnClose);
                             menu->popup(edit->mapToGlobal(at));
                         });
    }
}

// The menu is made anew for each request, so its words follow the form's current language and the
// platform's entries fit the field's present state, such as whether there is a selection to copy.
QMenu* fieldContextMenu(CalculatorForm& form, FieldId id) {
    QLineEdit* edit = form.field(id);
    QMenu* menu = edit->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("fieldMenu"));
    menu->addSeparator();
    if (form.page().field(id).kind != FieldKind::input) {
        QAction* explain = menu->addAction(textIn(texts::explain, form.language()));
        explain->setObjectName(QStringLiteral("explainAction"));
        // The place is worked out when the entry is triggered, from the field's lower left corner
        // rather than from the click, so the panel is asked for just below the field even if the
        // window has moved.
        QObject::connect(explain, &QAction::triggered, &form, [&form, id, edit] {
            showExplanation(form, id, edit->mapToGlobal(QPoint(0, edit->height())));
        });
    }
    QAction* catalogue = menu->addAction(textIn(texts::loadCatalogue, form.language()));
    catalogue->setObjectName(QStringLiteral("catalogueAction"));
    QObject::connect(catalogue, &QAction::triggered, &form, [&form] { loadCatalogue(form); });
    QAction* parameters = menu->addAction(checkParametersEntry(form.language()));
    parameters->setObjectName(QStringLiteral("checkParametersAction"));
    QObject::connect(parameters, &QAction::triggered, &form, [&form] { showCheckParameters(form); });
    QAction* report = menu->addAction(textIn(texts::designReport, form.language()));
    report->setObjectName(QStringLiteral("reportAction"));
    QObject::connect(report, &QAction::triggered, &form, [&form] { writeDesignReport(form); });
    QAction* build = menu->addAction(textIn(texts::transformerBuild, form.language()));
    build->setObjectName(QStringLiteral("buildAction"));
    QObject::connect(build, &QAction::triggered, &form, [&form] { showBuildDialog(form); });
    // The page's own entries (and their shortcuts) live on the form.
    if (!form.actions().isEmpty()) {
        // addActions only lists these actions and does not take ownership, so deleting the menu
        // leaves them on the form for the next one.
        menu->addSeparator();
        menu->addActions(form.actions());
    }
    return menu;
}

// Adds one block for each chain with a step that writes the field: the formula, the formula with
// texts, then the value or the reason there is none. A field that no chain writes gets only its
// heading and the checks.
QString explanationText(const CalculatorForm& form, FieldId id) {
    const PageSpec& page = form.page();
    const FieldSpec& field = page.field(id);
    const QString unit = field.unit.empty() ? QString() : QStringLiteral(" ") + qs(field.unit);
    QString out = qs(field.name) + QStringLiteral(": ") + qs(field.quantity) + QStringLiteral("\n");
    for (const ResolvedChain& chain : page.resolvedChains()) {
        const auto step = chain.stepWriting(id);
        if (!step)
            continue;
        StepExplanation e = stepWithTexts(chain, *step, form);
        // Only the copies held in the explanation are cut. The evaluation below reads the form
        // itself, so a long operand still counts in full.
        for (std::string& operand : e.operands)
            operand = shortened(qs(operand)).toStdString();
        out += qs(field.name) + QStringLiteral(" = ") + qs(e.formula(FormulaStyle::table)) +
               QStringLiteral("\n");
        out += QStringLiteral("    = ") + qs(e.formulaWithTexts(FormulaStyle::table)) + QStringLiteral("\n");
        // Evaluates from the texts as they are now and stores nothing, as the form is const here.
        // The value can therefore differ from the field's own text, for instance when an operand
        // was edited after the last computation; the line that follows shows that text for
        // comparison.
        const ResolvedChain::Evaluation v = chain.evaluate(*step, form, form.decimalSymbol());
        if (v.stop)
            out += QStringLiteral("Cannot be computed now: ") +
                   shortened(qs(v.stop->messageNamingOperand())) + QStringLiteral("\n");
        else
            out += QStringLiteral("    = ") + qs(writeNumber(v.value, form.decimalSymbol())) + unit +
                   QStringLiteral("\n");
        out += QStringLiteral("The field shows ") + shortened(qs(form.text(id))) + unit +
               (form.isComputed(id) ? QStringLiteral(".")
                                    : QStringLiteral(", not computed since the start or the last clear.")) +
               QStringLiteral("\n");
    }
    QString fired;
    // Checks are matched by the field's name, not its id, and one that names several fields
    // appears in the explanation of each of them.
    for (const FiredCheck& c : form.firedChecks())
        if (std::find(c.fields.begin(), c.fields.end(), field.name) != c.fields.end())
            fired += QStringLiteral("\n") + qs(levelName(c.level)) + QStringLiteral(" ") + qs(c.id) +
                     QStringLiteral(": ") + qs(c.message) + QStringLiteral("\n    ") + qs(c.advice);
    out += fired.isEmpty()
               ? QStringLiteral("\nNo check fires on ") + qs(field.name) + QStringLiteral(" now.")
               : QStringLiteral("\nChecks on ") + qs(field.name) + QStringLiteral(" now:") + fired;
    return out;
}

void showExplanation(CalculatorForm& form, FieldId id, const QPoint& where) {
    ExplainPanel::showFor(form, id, where);
}

bool loadCatalogue(CalculatorForm& form) {
    const QString file = catalogueDesktop().chooseFile(&form);
    if (file.isEmpty())
        return false;
    try {
        // A MAS wire file (JSON lines of wires) adds its wires; any other file is a table.
        const std::string local = QFile::encodeName(file).toStdString();
        // The table reader is tried only when addMasWireFile returns false. If it throws instead,
        // the file counts as refused and is not tried as a table.
        if (!addMasWireFile(local))
            programCatalogue().addFile(local);
    } catch (const std::exception& e) {
        // A table's message is UTF-8, a file name in it as the system spelt it.
        catalogueDesktop().showError(&form, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void showCheckParameters(CalculatorForm& form) {
    auto* dialog =
        new CheckParametersDialog(form.checkOptions(), form.decimalSymbol(), form.language(), &form);
    // open() below returns at once, so the dialog lives on the heap and deletes itself on closing.
    // That deletion is deferred, so the options can still be read when accepted arrives;
    // cancelling changes nothing on the form.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, &form,
                     [&form, dialog] { form.setCheckOptions(dialog->options()); });
    dialog->open();
}

// The file is chosen first, so cancelling costs no computation. A second session is then filled
// from the page, explained and, where a core is known, built, before the record is made from it.
bool writeDesignReport(CalculatorForm& form) {
    const PageSpec& page = form.page();
    const QString file = desktop().chooseFile(&form, QStringLiteral("varnesk-") + qs(page.key) +
                                                         QStringLiteral("-report.html"));
    if (file.isEmpty())
        return false;
    // The report explains the chains that have run, those whose results hold computed values,
    // from the texts the page shows now; the window's own session is left as it is.
    DesignSession shown(page, form.decimalSymbol(), form);
    // The computed marks must be copied before explainShown, as they tell which chains have run.
    for (std::size_t i = 0; i < page.fields.size(); ++i)
        shown.setComputed(static_cast<FieldId>(i), form.isComputed(static_cast<FieldId>(i)));
    shown.explainShown();
    // The build of the design's build choice, as the command line builds an opened design on the
    // file's core: from the page as it stands.
    shown.checkOptions() = form.checkOptions();
    // Set before buildSettings() and the core lookup below, which both work from this session's
    // own choice.
    shown.buildChoice() = form.session().buildChoice();
    const BuildCatalogues parts = currentBuildCatalogues();
    // No core results in three cases: none is chosen, the page has no build recipe, or the
    // catalogue has none of that name. The report is then written without a build, and the record
    // gets null instead of settings.
    const CoreShape* core = shown.buildChoice().core.empty() || !shown.page().buildRecipe
                                ? nullptr
                                : findCore(parts.cores, shown.buildChoice().core);
    BuildSettings settings = shown.buildSettings();
    settings.materials = parts.materials;
    if (core)
        shown.build(*core, parts.wires, settings);
    report::DesignRecord record(shown, form.checkOptions(), form.language(), core ? &settings : nullptr);
    record.wires = parts.wires;
    try {
        // The whole report is composed as an argument before the writer is called, so a failure in
        // composing it leaves the chosen file untouched. Only a WriteError is turned into a
        // message; other exceptions pass to the caller.
        report::writeFileAtomically(QFile::encodeName(file).toStdString(), report::designReport(record));
    } catch (const report::WriteError& e) {
        // This message is decoded in the system's encoding, unlike the UTF-8 one in loadCatalogue.
        desktop().showError(&form, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // A browser that fails to open does not make the report a failure: the file is already
    // written, so the user is told where it is and the result stays true.
    if (!desktop().openUrl(QUrl::fromLocalFile(file)))
        desktop().showError(&form, QStringLiteral("The report is written to ") + file +
                                       QStringLiteral(", but no browser could be opened to show it."));
    return true;
}

} // namespace varnesk
