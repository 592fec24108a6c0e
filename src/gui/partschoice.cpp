/*
 * Runs the choice of parts on a form's session and keeps the overwritten texts for one undo.
 * choose() records the fields, lets the session write, and keeps the records of the fields
 * written; undo() puts them back. A change to one of those fields from elsewhere drops the
 * records, and writing_ marks the object's own writes so that they don't count as such.
 * undoAvailable reports the state after a successful choice and when the records go.
 */
#include "partschoice.h"

#include "calculatorform.h"
#include "design/session.h"
#include "model/choose.h"
#include "windowtexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace varnesk {

PartsChoice::PartsChoice(CalculatorForm& form)
    : QObject(&form), form_(form), typedSince_(form.page().fields.size(), false) {
    setObjectName(QStringLiteral("partsChoice"));
    for (std::size_t i = 0; i < form.page().fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        QLineEdit* edit = form.field(id);
        edit->installEventFilter(this);
        // textEdited comes from the user's edits alone, whereas textChanged below also follows
        // setText().
        connect(edit, &QLineEdit::textEdited, this, [this, id] { typedSince_[id] = true; });
        connect(edit, &QLineEdit::textChanged, this, [this, id] {
            if (writing_)
                return;
            if (std::any_of(replaced_.begin(), replaced_.end(),
                            [id](const Replaced& r) { return r.field == id; }))
                forget();
        });
    }
}

PartsChoice* PartsChoice::of(CalculatorForm& form) {
    if (auto* choice =
            form.findChild<PartsChoice*>(QStringLiteral("partsChoice"), Qt::FindDirectChildrenOnly))
        return choice;
    return new PartsChoice(form);
}

bool PartsChoice::choose() {
    const PageSpec& page = form_.page();
    std::vector<Replaced> before;
    // Every field is recorded because the fields written are known only afterwards; filling in
    // FieldId order lets before[id] find them.
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        before.push_back({id, form_.field(id)->text(), form_.isComputed(id)});
    }
    writing_ = true;
    const Stop* stop = form_.session().press(Action{Action::Kind::choose});
    writing_ = false;
    // replaced_ is left alone on a stop, so an earlier choice can still be undone.
    if (stop) {
        form_.markUnreadable(*stop);
        const std::string sentence = stop->sentence();
        auto* box = new QMessageBox(QMessageBox::Warning, textIn(texts::chooseParts, form_.language()),
                                    QString::fromStdString(sentence), QMessageBox::Ok, &form_);
        box->setObjectName(QStringLiteral("chooseStop"));
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    replaced_.clear();
    for (FieldId id : form_.session().written())
        replaced_.push_back(before[id]);
    typedSince_.assign(typedSince_.size(), false);
    form_.markChecks();
    emit undoAvailable(canUndo());
    return true;
}

void PartsChoice::undo() {
    if (!canUndo())
        return;
    // Without the flag, the first setText() that changes a text would reach forget() and clear
    // replaced_ during this loop.
    writing_ = true;
    for (const Replaced& r : replaced_) {
        form_.setText(r.field, r.text.toStdString());
        form_.setComputed(r.field, r.computed);
    }
    writing_ = false;
    forget();
    form_.markChecks();
}

void PartsChoice::forget() {
    if (replaced_.empty())
        return;
    replaced_.clear();
    emit undoAvailable(false);
}

bool PartsChoice::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z in a box undoes the choice, the last thing done there, unless the user has typed
    // into that box since: then the box's own undo is the later one.
    if (event->type() == QEvent::ShortcutOverride && canUndo()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && key->matches(QKeySequence::Undo)) {
            const auto id = form_.page().find(edit->objectName().toStdString());
            if (id && !typedSince_[*id]) {
                // An ignored override lets the key go on to the shortcut of the undo action;
                // returning true keeps the box from claiming it for its own undo.
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnesk
