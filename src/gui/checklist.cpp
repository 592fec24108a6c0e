/*
 * Lists the form's marked checks in a four-column table and leads from a row back to the edit box
 * it concerns. The table is filled anew at each marksChanged signal, in the order of
 * markedChecks(), so a row number doubles as an index into that vector when a row is clicked.
 * showFor() is the way in: it reuses an open list, or builds one and places it beside the window.
 * A click then runs through focusRow() and focusField() to flashField().
 */
#include "checklist.h"

#include "calculatorform.h"
#include "fieldmark.h"
#include "qtext.h"
#include "windowtexts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace varnesk {

namespace {} // namespace

CheckList::CheckList(CalculatorForm& form) : QDialog(form.window()), form_(form) {
    // showFor() searches for this same name, so both places have to build it alike. The page key
    // in it gives each page of a window its own list.
    setObjectName(QStringLiteral("checkList_") + qs(form.page().key));
    // Closing destroys the list, so the next showFor() finds none and builds and places a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const Language language = form.language();
    setWindowTitle(textIn(texts::checksTitle, language) + QStringLiteral(" – ") + qs(form.page().title));

    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("checkTable"));
    table_->setHorizontalHeaderLabels(
        {textIn(texts::levelColumn, language), textIn(texts::checkColumn, language),
         textIn(texts::fieldsColumn, language), textIn(texts::messageColumn, language)});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Messages wrap within their column, which grows and shrinks with the list.
    table_->setTextElideMode(Qt::ElideNone);
    // cellActivated adds the keyboard's way to a row. Where one gesture sends both signals,
    // flashField() ignores the second call while the box still flashes.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { focusRow(row); });
    connect(table_, &QTableWidget::cellActivated, this, [this](int row, int) { focusRow(row); });

    auto* empty = new QLabel(textIn(texts::noChecks, language), this);
    // fill() looks the label up by this name, so the label has to exist before the first fill() at
    // the end of this constructor.
    empty->setObjectName(QStringLiteral("checkListEmpty"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(textIn(texts::close, language), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("checkListClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(empty);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(720, 260);

    connect(&form_, &CalculatorForm::marksChanged, this, &CheckList::fill);
    fill();
}

CheckList* CheckList::showFor(CalculatorForm& form) {
    const QString name = QStringLiteral("checkList_") + qs(form.page().key);
    auto* list = form.window()->findChild<CheckList*>(name, Qt::FindDirectChildrenOnly);
    if (!list) {
        list = new CheckList(form);
        // Only a new list is placed; one that is already open stays where the user moved it.
        list->placeBesideTheWindow();
    }
    list->show();
    list->raise();
    return list;
}

void CheckList::placeBesideTheWindow() {
    // Beside the main window where the screen has room for the list, right, then left, then
    // below it, narrowed or lowered to the room there down to a readable size, so that the list
    // never covers the fields it leads to; else where the window system puts it.
    const QWidget* window = form_.window();
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect main = window->frameGeometry();
    // The list's frame takes what the main window's does around its contents.
    const QRect inner = window->geometry();
    // The widths of the window's borders and title bar, as the distance between the outer and the
    // inner rectangle on each side.
    const QMargins frame(inner.left() - main.left(), inner.top() - main.top(), main.right() - inner.right(),
                         main.bottom() - inner.bottom());
    const QSize want = size().grownBy(frame);
    constexpr int narrowest = 400;
    constexpr int lowest = 160;
    // QRect::right() is the last column inside the rectangle, so the difference is the number of
    // free columns. With the screen ending at 1919 and the window at 1199, 720 columns are free,
    // and a list that wants 740 is narrowed to 720.
    const int right = std::min(want.width(), free.right() - main.right());
    const int left = std::min(want.width(), main.left() - free.left());
    const int below = std::min(want.height(), free.bottom() - main.bottom());
    const int height = std::min(want.height(), free.height());
    QRect place;
    // The first side with enough room wins, even if another has more: 420 free columns on the
    // right are taken before 900 on the left.
    if (right >= narrowest)
        place = QRect(main.right() + 1, std::max(free.top(), main.top()), right, height);
    else if (left >= narrowest)
        place = QRect(main.left() - left, std::max(free.top(), main.top()), left, height);
    else if (below >= lowest)
        place = QRect(std::max(free.left(), main.left()), main.bottom() + 1,
                      std::min(want.width(), free.width()), below);
    // With too little room on all three sides the rectangle is still empty and nothing is set.
    // setGeometry() takes the area inside the frame, so the frame's margins come off first.
    if (place.isValid())
        setGeometry(place.marginsRemoved(frame));
}

// The zero delay lets the layout pass the new size on to the table before the row heights are
// measured.
void CheckList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The rows take their height once the message column has its width.
    QTimer::singleShot(0, table_, &QTableView::resizeRowsToContents);
}

void CheckList::fill() {
    const std::vector<FiredCheck>& fired = form_.markedChecks();
    // Surplus rows go together with their items, and setItem() deletes the item it replaces, so
    // nothing from the previous fill is left to free.
    table_->setRowCount(static_cast<int>(fired.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const FiredCheck& c = fired[static_cast<std::size_t>(row)];
        auto* level =
            new QTableWidgetItem(levelIcon(c.level), textIn(texts::level(c.level), form_.language()));
        level->setForeground(levelColour(c.level));
        table_->setItem(row, 0, level);
        table_->setItem(row, 1, new QTableWidgetItem(qs(c.id)));
        QStringList fields;
        for (std::string_view f : c.fields)
            fields << qs(f);
        table_->setItem(row, 2, new QTableWidgetItem(fields.join(QStringLiteral(", "))));
        auto* message = new QTableWidgetItem(qs(c.message));
        message->setToolTip(qs(c.message) + QStringLiteral("\n") + qs(c.advice));
        table_->setItem(row, 3, message);
    }
    // Columns come before rows, because the height of a wrapped message depends on the width of
    // its column.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeRowsToContents();
    findChild<QLabel*>(QStringLiteral("checkListEmpty"))->setVisible(fired.empty());
}

// Does nothing for a row outside the marked checks or for a check that names no field.
void CheckList::focusRow(int row) {
    const std::vector<FiredCheck>& fired = form_.markedChecks();
    if (row < 0 || static_cast<std::size_t>(row) >= fired.size() ||
        fired[static_cast<std::size_t>(row)].fields.empty())
        return;
    // The check holds field names, so the page has to turn the first into an id; a name it does
    // not know leaves the focus alone.
    if (const auto id = form_.page().find(fired[static_cast<std::size_t>(row)].fields.front()))
        focusField(form_, *id);
}

void focusField(CalculatorForm& form, int field) {
    QLineEdit* edit = form.field(static_cast<FieldId>(field));
    // Bring the field's page to the front and its row into view, wherever it is nested.
    for (QWidget* w = edit; w && w != form.window(); w = w->parentWidget()) {
        // Climbing from the box outwards brings each enclosing page to the front, so nested stacks
        // and tabs all end up showing the box.
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            // A tab control's pages follow its tab bar, not the other way round.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            scroll->ensureWidgetVisible(edit);
    }
    // The click left the list as the active window; the main window has to become active for the
    // box to receive the keys.
    form.window()->raise();
    form.window()->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    flashField(edit);
}

// The "flashing" property keeps runs from overlapping: a second run begun while the box is lit
// would take the lit palette for its own and leave the box coloured.
void flashField(QLineEdit* edit) {
    // Three short flashes of the box's background, then its own colours back.
    if (edit->property("flashing").toBool())
        return;
    edit->setProperty("flashing", true);
    const QPalette own = edit->palette();
    QPalette lit = own;
    lit.setColor(QPalette::Base, flashColour);
    // With steps of 150 ms the box is lit at 0, 300 and 600 ms and has its own palette back at
    // 150, 450 and 750 ms; the last step also allows the next flash. The box is the timers'
    // context, so steps still pending are dropped if it is destroyed.
    for (int k = 0; k < 6; ++k)
        QTimer::singleShot(k * flashStepMs, edit, [edit, own, lit, k] {
            edit->setPalette(k % 2 == 0 ? lit : own);
            if (k == 5)
                edit->setProperty("flashing", false);
        });
}

} // namespace varnesk
