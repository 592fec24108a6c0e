/*
 * Fills each calculator form of the window with its own actions, in the order they are added. An
 * action belongs to its form, and its handler acts on that form, except opening a design, which is
 * given the whole window. Pages with a rule for choosing parts also get a choose entry and an undo
 * entry tied to the form's PartsChoice.
 */
#include "pageactions.h"

#include "calculatorform.h"
#include "checklist.h"
#include "copyresults.h"
#include "designfiles.h"
#include "partschoice.h"
#include "tformmain.h"
#include "windowtexts.h"

#include <QAction>

namespace varnesk {

namespace {

// The form is the action's parent and so deletes it; the action is returned for the caller to
// connect. An empty shortcut leaves it without a key.
QAction* addEntry(CalculatorForm& form, const Bilingual& text, const char* name,
                  const QKeySequence& shortcut = {}) {
    auto* action = new QAction(textIn(text, form.language()), &form);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Only the page shown answers, since only its calculator is visible.
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
    return action;
}

void addSeparator(CalculatorForm& form) {
    auto* separator = new QAction(&form);
    separator->setSeparator(true);
    form.addAction(separator);
}

} // namespace

void installPageActions(TformMain& window) {
    for (CalculatorForm* form : window.findChildren<CalculatorForm*>()) {
        QObject::connect(addEntry(*form, texts::copyAll, "copyAllAction"), &QAction::triggered, form,
                         [form] { copyAllResults(*form); });
        addSeparator(*form);
        QObject::connect(addEntry(*form, texts::saveDesign, "saveDesignAction", QKeySequence::Save),
                         &QAction::triggered, form, [form] { saveDesign(*form); });
        QObject::connect(addEntry(*form, texts::openDesign, "openDesignAction", QKeySequence::Open),
                         &QAction::triggered, form, [&window] { openDesign(window); });
        addSeparator(*form);
        QObject::connect(addEntry(*form, texts::checks, "checksAction"), &QAction::triggered, form,
                         [form] { CheckList::showFor(*form); });
        // Skips the PartsChoice too, so such a page gets no event filters from it here.
        if (!form->page().chooseParts)
            continue;
        QObject::connect(addEntry(*form, texts::chooseParts, "choosePartsAction"), &QAction::triggered, form,
                         [form] { PartsChoice::of(*form)->choose(); });
        QAction* undo = addEntry(*form, texts::undoChoose, "undoChooseAction", QKeySequence::Undo);
        PartsChoice* choice = PartsChoice::of(*form);
        // undoAvailable tells of later changes only, so the state at this moment is set by hand.
        undo->setEnabled(choice->canUndo());
        QObject::connect(choice, &PartsChoice::undoAvailable, undo, &QAction::setEnabled);
        QObject::connect(undo, &QAction::triggered, choice, &PartsChoice::undo);
    }
}

} // namespace varnesk
