#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace varnesk {

class CalculatorForm;
class TformMain;

// What saving and opening designs needs of the desktop: a file the user picks and a place to
// say what went wrong. The tests put their own in place of the system's dialogs.
struct DesignDesktop {
    // Empty: cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggested)> chooseSaveFile;
    std::function<QString(QWidget* parent, const QString& title, const QString& folder)> chooseOpenFile;
    std::function<void(QWidget* parent, const QString& title, const QString& message)> showError;
    // What to do with a design's unsaved changes: QMessageBox::Save, Discard or Cancel.
    std::function<int(QWidget* parent, const QString& title, const QString& message)> askUnsaved;

    static DesignDesktop system();
};
void setDesignDesktop(DesignDesktop desktop);
// The desktop in use, for the other files the window writes.
const DesignDesktop& designDesktop();

// Asks for a file and writes the page's whole design (texts, computed results, check parameters
// and build choice) into it, atomically: the file holds its old
// design or the whole new one. False when cancelled or when writing failed (the error is shown).
bool saveDesign(CalculatorForm& form);
bool saveDesignTo(CalculatorForm& form, const QString& path);

// Asks for a design file and opens it: the window switches to the file's page and every field
// of that page takes the file's text. A file that is no design, or whose texts would read
// differently with the window's decimal symbol, is refused with a message naming the file and
// the fault, and leaves every text as it was.
bool openDesign(TformMain& window);
bool openDesignFrom(TformMain& window, const QString& path);

// Where the form's design has unsaved changes, asks whether to save them first: true to go on
// (saved, or discarded), false when the user cancelled or the saving failed.
bool settleUnsavedChanges(CalculatorForm& form);

} // namespace varnesk
