#include "designfiles.h"

#include "atomicfile.h"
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
#include <QTabWidget>

namespace varnesk {

namespace {

DesignDesktop& desktop() {
    static DesignDesktop d = DesignDesktop::system();
    return d;
}

// The file last saved or opened, suggested by the next dialog.
QString& lastFile() {
    static QString file;
    return file;
}

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The calculator on the page shown.
CalculatorForm* currentForm(const TformMain& window) {
    return window.PageControl1->currentWidget()->findChild<CalculatorForm*>();
}

} // namespace

DesignDesktop DesignDesktop::system() {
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
    };
}

void setDesignDesktop(DesignDesktop d) {
    desktop() = std::move(d);
}

const DesignDesktop& designDesktop() {
    return desktop();
}

bool saveDesign(CalculatorForm& form) {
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
        const std::string content = designFileText(form.page(), form, form.decimalSymbol(),
                                                   [&form](FieldId id) { return form.isComputed(id); });
        report::writeFileAtomically(localPath(path), content);
    } catch (const std::runtime_error& e) {
        desktop().showError(&form, textIn(texts::cannotSave, form.language()),
                            path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    lastFile() = path;
    return true;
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
        if (fault.starts_with(local + ": "))
            fault.remove_prefix(local.size() + 2);
        desktop().showError(current, textIn(texts::cannotOpen, current->language()),
                            path + QStringLiteral(": ") + qs(fault));
        return false;
    }
    for (CalculatorForm* form : window.findChildren<CalculatorForm*>()) {
        if (&form->page() != design.page)
            continue;
        for (int i = 0; i < window.PageControl1->count(); ++i)
            if (window.PageControl1->widget(i)->isAncestorOf(form))
                window.PageControl1->setCurrentIndex(i);
        applyDesign(design, *form);
        for (std::size_t i = 0; i < design.computed.size(); ++i)
            form->setComputed(static_cast<FieldId>(i), design.computed[i]);
    }
    lastFile() = path;
    return true;
}

} // namespace varnesk
