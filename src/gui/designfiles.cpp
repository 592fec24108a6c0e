/*
 * Saves a page's design to a file and opens one into its page, with the dialogs going through a
 * replaceable set of four functions. saveDesign and openDesign pick a path; saveDesignTo and
 * openDesignFrom do the writing and reading. Before a file replaces a page's design,
 * settleUnsavedChanges may save the old one through the same saving functions. The last path saved
 * or opened is shared by all windows and steers the next dialog; a failed save or opening leaves
 * it alone.
 */
#include "designfiles.h"

#include "atomicfile.h"
#include "builddialog.h"
#include "calculatorform.h"
#include "design/designfile.h"
#include "qtext.h"
#include "tformmain.h"
#include "windowtexts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace varnesk {

namespace {

// The system's dialogs are put in on first use, and every caller gets the same object by
// reference, so a replacement takes effect from the next call.
DesignDesktop& desktop() {
    static DesignDesktop d = DesignDesktop::system();
    return d;
}

// The file last saved or opened, suggested by the next dialog.
QString& lastFile() {
    static QString file;
    return file;
}

// The bytes the system uses for file names, which need not be UTF-8; messages therefore show the
// QString path instead of this one.
std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The calculator on the page shown.
CalculatorForm* currentForm(const TformMain& window) {
    return window.PageControl1->currentWidget()->findChild<CalculatorForm*>();
}

} // namespace

DesignDesktop DesignDesktop::system() {
    // The functions fill the members by position, so their order here must stay that of the
    // struct: save, open, error, unsaved. The first two have the same signature, so swapping them
    // would still compile.
    return DesignDesktop{
        [](QWidget* parent, const QString& title, const QString& suggested) {
            const auto* form = qobject_cast<const CalculatorForm*>(parent);
            const Language language = form ? form->language() : Language::chinese;
            return QFileDialog::getSaveFileName(parent, title, suggested,
                                                textIn(texts::designFiles, language));
        },
        [](QWidget* parent, const QString& title, const QString& folder) {
            const auto* form = qobject_cast<const CalculatorForm*>(parent);
            const Language language = form ? form->language() : Language::chinese;
            return QFileDialog::getOpenFileName(parent, title, folder, textIn(texts::designFiles, language));
        },
        [](QWidget* parent, const QString& title, const QString& message) {
            QMessageBox::warning(parent, title, message);
        },
        [](QWidget* parent, const QString& title, const QString& message) {
            const auto* form = qobject_cast<const CalculatorForm*>(parent);
            const Language language = form ? form->language() : Language::chinese;
            QMessageBox box(QMessageBox::Warning, title, message,
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
            // In the window's language, each with its key (Alt+S, Alt+D; Esc cancels).
            box.button(QMessageBox::Save)->setText(textIn(texts::saveButton, language));
            box.button(QMessageBox::Discard)->setText(textIn(texts::discardButton, language));
            box.button(QMessageBox::Cancel)->setText(textIn(texts::cancelButton, language));
            box.setDefaultButton(QMessageBox::Save);
            box.setEscapeButton(QMessageBox::Cancel);
            return box.exec();
        },
    };
}

void setDesignDesktop(DesignDesktop d) {
    desktop() = std::move(d);
}

const DesignDesktop& designDesktop() {
    return desktop();
}

bool saveDesign(CalculatorForm& form) {
    // After /work/a.b.json the next suggestion is /work/a.b.varnesk, as completeBaseName drops
    // just the last suffix. With no earlier file the name is made from the page's key and has no
    // folder.
    const QString suggested =
        lastFile().isEmpty()
            ? QStringLiteral("varnesk-") + qs(form.page().key) + QStringLiteral(".varnesk")
            : QFileInfo(lastFile())
                  .absoluteDir()
                  .filePath(QFileInfo(lastFile()).completeBaseName() + QStringLiteral(".varnesk"));
    QString path = desktop().chooseSaveFile(&form, textIn(texts::saveDesign, form.language()), suggested);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".varnesk");
    return saveDesignTo(form, path);
}

bool saveDesignTo(CalculatorForm& form, const QString& path) {
    try {
        const std::string content = designFileText(form.session());
        report::writeFileAtomically(localPath(path), content);
    } catch (const std::runtime_error& e) {
        desktop().showError(&form, textIn(texts::cannotSave, form.language()),
                            path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after a complete write, so a failed save neither marks the form saved nor
    // changes the next suggestion.
    lastFile() = path;
    form.markSaved(path);
    return true;
}

bool settleUnsavedChanges(CalculatorForm& form) {
    if (!form.isModified())
        return true;
    const int answer =
        desktop().askUnsaved(&form, textIn(texts::unsavedTitle, form.language()),
                             textIn(texts::unsavedMessage, form.language()) + qs(form.page().title));
    if (answer == QMessageBox::Discard)
        return true;
    // A design that already has a file goes back to it without a file dialog; otherwise the user
    // picks one, and cancelling there counts as cancelling here too.
    if (answer == QMessageBox::Save)
        return form.designFile().isEmpty() ? saveDesign(form) : saveDesignTo(form, form.designFile());
    return false;
}

bool openDesign(TformMain& window) {
    CalculatorForm* form = currentForm(window);
    const QString folder = lastFile().isEmpty() ? QDir::homePath() : QFileInfo(lastFile()).absolutePath();
    const QString path = desktop().chooseOpenFile(form, textIn(texts::openDesign, form->language()), folder);
    return !path.isEmpty() && openDesignFrom(window, path);
}

bool openDesignFrom(TformMain& window, const QString& path) {
    CalculatorForm* current = currentForm(window);
    SavedDesign design;
    const std::string local = localPath(path);
    try {
        // Both pages read and write with the same decimal symbol.
        design = openDesignFile(local, current->decimalSymbol());
    } catch (const DesignFileError& e) {
        // Named as the user chose it, which the system's spelling of the path may not show.
        std::string_view fault = e.what();
        // For a local path /d/x the fault "/d/x: bad" becomes "bad"; the message below puts the
        // chosen path in front, so the path does not appear twice.
        if (fault.starts_with(local + ": "))
            fault.remove_prefix(local.size() + 2);
        desktop().showError(current, textIn(texts::cannotOpen, current->language()),
                            path + QStringLiteral(": ") + qs(fault));
        return false;
    }
    for (CalculatorForm* form : window.findChildren<CalculatorForm*>()) {
        // Pages are matched by address, so design.page must point to the very PageSpec the form
        // holds; an equal copy would not match.
        if (&form->page() != design.page)
            continue;
        // Asked before the tab or any text changes, so cancelling leaves the window as it was.
        if (!settleUnsavedChanges(*form))
            return false;
        for (int i = 0; i < window.PageControl1->count(); ++i)
            if (window.PageControl1->widget(i)->isAncestorOf(form))
                window.PageControl1->setCurrentIndex(i);
        // The session is filled before markSaved, so that what gets marked as saved is the file's
        // design and not the one it replaces.
        applyDesign(design, form->session());
        form->markSaved(path);
        // An open build window shows the file's core and settings.
        if (auto* dialog = form->findChild<BuildDialog*>(QString(), Qt::FindDirectChildrenOnly))
            dialog->showBuildChoice();
    }
    lastFile() = path;
    return true;
}

} // namespace varnesk
