/*
 * Shows the insulation settings as boxes to edit and a build's insulation coordination as a table
 * with notes. The constructor makes one box for each row of insulationOptions(), and the other
 * methods find a box by that row's index. A user's edit leads to readBoxes, which tries all boxes
 * on a copy and then either takes the copy and emits settingsChanged or puts the old values back.
 * Results come the other way, through show(), which leaves the settings alone.
 */
#include "insulationpanel.h"

#include "insulation/coordination.h"
#include "number/numbertext.h"
#include "qtext.h"
#include "textlimit.h"
#include "windowtexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string_view>

namespace varnesk {

namespace {

// Callers pass these on as plain pointers through data(), so both views must point at
// null-terminated text, as the literals below do.
struct Words {
    std::string_view english;
    std::string_view chinese;
};

// The window's words for the settings, by their design-file names, and for the table's rows.
constexpr std::pair<std::string_view, Words> settingLabels[] = {
    {"insulationGrade", {"Insulation grade", "绝缘等级"}},
    {"overvoltageCategory", {"Overvoltage category", "过电压类别"}},
    {"pollutionDegree", {"Pollution degree", "污染等级"}},
    {"materialGroup", {"Material group", "材料组别"}},
    {"altitude", {"Altitude", "海拔"}},
    {"ratedMains", {"Rated mains", "额定电网电压"}},
};
// The keys must equal the quantity texts of insulationTable's rows to the letter; a row without a
// match is shown under its own key in both languages.
constexpr std::pair<std::string_view, Words> quantityLabels[] = {
    {"Working voltage", {"Working voltage", "工作电压"}},
    {"Mains transient", {"Mains transient", "电网瞬态电压"}},
    {"Clearance", {"Clearance", "电气间隙"}},
    {"Creepage", {"Creepage", "爬电距离"}},
    {"Solid insulation", {"Solid insulation", "固体绝缘"}},
    {"Test voltage", {"Test voltage", "抗电强度试验电压"}},
    {"Verdict", {"Verdict", "结论"}},
};

// An unknown key stands for itself in both languages, so a new setting or row still gets a label.
// The result only views its text, so the key must outlive it.
Words wordsOf(std::span<const std::pair<std::string_view, Words>> labels, std::string_view key) {
    for (const auto& [name, words] : labels)
        if (name == key)
            return words;
    return {key, key};
}

// The words a setting takes from a list, "reinforced|basic|functional"; none for a typed value
// ("m", "V") and for one of a single value, which is typed to be refused with its sentence.
std::vector<std::string_view> listedValues(std::string_view values) {
    std::vector<std::string_view> out;
    if (values.find('|') == std::string_view::npos)
        return out;
    // For "reinforced|basic|functional", 27 characters long, the parts end at 10, 16 and 27; the
    // start then becomes 28 and the loop stops. The views point into the text passed in, which
    // must outlive them.
    for (std::size_t start = 0; start <= values.size();) {
        const std::size_t end = std::min(values.find('|', start), values.size());
        out.push_back(values.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A scroll area that asks for room to show its widget whole: it scrolls only where the dialog
// cannot give that room.
class WholeScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // QScrollArea caps its own hint, so the widget's full hint is given instead. The bar's width
    // is added so that a vertical bar, when one appears, does not take room from the content.
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0)
                        : QScrollArea::sizeHint();
    }
};

} // namespace

InsulationPanel::InsulationPanel(Language language, DecimalSymbol symbol, QWidget* parent)
    : QWidget(parent), language_(language), symbol_(symbol) {
    setObjectName(QStringLiteral("insulationPanel"));
    // The boxes, the table and the notes scroll within the tab: the dialog keeps its size on a
    // small screen.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new WholeScroll(this);
    // Lets the content follow the width of the visible area, so the wrapped labels and the
    // stretched columns use all of it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    auto* form = new QFormLayout;
    for (const InsulationOption& row : insulationOptions()) {
        const Words words = wordsOf(settingLabels, row.name);
        QString label = text(words.english.data(), words.chinese.data());
        QWidget* box = nullptr;
        const std::vector<std::string_view> listed = listedValues(row.values);
        if (!listed.empty()) {
            auto* combo = new QComboBox(content);
            // The value is stored as the item's data as well as its text; readBoxes and
            // showSettings go by the data.
            for (std::string_view value : listed)
                combo->addItem(qs(value), qs(value));
            // activated comes only from the user's choice, not from setCurrentIndex, so filling
            // the boxes does not read them back.
            connect(combo, &QComboBox::activated, this, &InsulationPanel::readBoxes);
            choices_.push_back(combo);
            // Each row adds an entry to both lists, null in one of them, so index i means row i of
            // insulationOptions() in either.
            edits_.push_back(nullptr);
            box = combo;
        } else {
            auto* edit = new QLineEdit(content);
            limitToDesignText(edit);
            // Comes on Return or when the box loses focus, not at each key, so a half-typed number
            // is not refused.
            connect(edit, &QLineEdit::editingFinished, this, &InsulationPanel::readBoxes);
            choices_.push_back(nullptr);
            edits_.push_back(edit);
            box = edit;
            // Anything but plain digits is put behind the label as a unit, as in "Altitude (m)". A
            // value of digits alone is not a unit and is left out.
            if (row.values.find_first_not_of("0123456789") != std::string_view::npos)
                label += QStringLiteral(" (") + qs(row.values) + QStringLiteral(")");
        }
        box->setObjectName(QStringLiteral("insulation_") + qs(row.name));
        box->setToolTip(qs(row.name) + QStringLiteral(" (") + qs(row.option) + QStringLiteral("): ") +
                        qs(row.meaning));
        form->addRow(label, box);
    }
    layout->addLayout(form);
    message_ = new QLabel(content);
    message_->setObjectName(QStringLiteral("insulationMessage"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setStyleSheet(QStringLiteral("color: #b00020"));
    message_->hide();
    layout->addWidget(message_);
    table_ = new QTableWidget(0, 2, content);
    table_->setObjectName(QStringLiteral("insulationTable"));
    table_->setHorizontalHeaderLabels({text("Required", "要求"), text("Provided", "实际")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The table asks for the height of all its rows and has no bar of its own, so the tab's scroll
    // area does the scrolling and there are not two bars side by side.
    table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents); // its rows, unscrolled
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(table_, 1);
    notes_ = new QLabel(content);
    notes_->setObjectName(QStringLiteral("insulationNotes"));
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(notes_);
    // Comes last because it needs every box to exist; it fills them from the default settings
    // until setSettings is called.
    showSettings();
}

// Bilingual takes the Chinese text first, while the callers here give the English first.
QString InsulationPanel::text(const char* english, const char* chinese) const {
    return textIn(Bilingual{chinese, english}, language_);
}

void InsulationPanel::setSettings(const InsulationSettings& settings) {
    settings_ = settings;
    // An earlier refusal spoke of texts that are now replaced, so it goes away with them.
    message_->hide();
    showSettings();
}

void InsulationPanel::showSettings() {
    const std::span<const InsulationOption> rows = insulationOptions();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString shown = qs(rows[i].text(settings_));
        if (QComboBox* combo = choices_[i]) {
            const QSignalBlocker block(combo);
            // findData gives -1 for a value not in the list; the first entry is then shown rather
            // than an empty box.
            combo->setCurrentIndex(std::max(0, combo->findData(shown)));
        } else {
            // The setting's number, written with '.', in the window's decimal symbol.
            const ReadResult number = parseNumber(rows[i].text(settings_), DecimalSymbol());
            // With a comma as the window's symbol, a stored "2000.5" appears as "2000,5". A text
            // that does not read as a number is shown unchanged.
            edits_[i]->setText(number.status == ReadStatus::ok ? qs(writeNumber(number.value, symbol_))
                                                               : shown);
        }
    }
}

// Works on a copy and stops at the first refusal, so settings_ changes as a whole or not at all.
void InsulationPanel::readBoxes() {
    const std::span<const InsulationOption> rows = insulationOptions();
    InsulationSettings read = settings_;
    QString refusal;
    for (std::size_t i = 0; i < rows.size() && refusal.isEmpty(); ++i) {
        const std::string typed = choices_[i] ? choices_[i]->currentData().toString().toStdString()
                                              : edits_[i]->text().toStdString();
        // The row's reader puts the value into the copy and returns the reason for a refusal; an
        // empty reason means the text was taken.
        if (const std::string why = rows[i].read(read, typed, symbol_); !why.empty()) {
            const Words words = wordsOf(settingLabels, rows[i].name);
            refusal = text(words.english.data(), words.chinese.data()) + QStringLiteral(": '") + qs(typed) +
                      text("' is refused: ", "' 不被接受：") + qs(why);
        }
    }
    // Values that are accepted one by one may still not go together, so the set is judged only
    // once every box has been read.
    if (refusal.isEmpty())
        if (const auto fault = insulationSettingsFault(read))
            refusal = text("These settings cannot be judged: ", "无法按这些设置判定：") + qs(*fault);
    if (!refusal.isEmpty()) {
        message_->setText(refusal);
        message_->show();
        // Puts all boxes back to settings_, not just the refused one. The message keeps the
        // refused text, which the box no longer shows.
        showSettings();
        return;
    }
    message_->hide();
    // Leaving a box without changing its value also ends up here, and must not start another
    // build.
    if (read == settings_)
        return;
    // Stored and shown again before the signal, so that a receiver calling settings() gets the new
    // values.
    settings_ = read;
    showSettings();
    emit settingsChanged();
}

// This name hides QWidget::show(), so making the panel itself visible through this type needs the
// qualified name or setVisible(true). A null sheet empties the table and the notes; a sheet
// without coordination gives the sentence instead.
void InsulationPanel::show(const BuildSheet* sheet) {
    // Removing the rows also deletes their items and tooltips, so nothing of the previous sheet
    // remains on the early return.
    table_->setRowCount(0);
    if (!sheet || !sheet->insulationCoordination) {
        notes_->setText(sheet ? text("The insulation is judged once the build has run to its end.",
                                     "绕制计算完成后才判定绝缘。")
                              : QString());
        return;
    }
    const InsulationCoordination& c = *sheet->insulationCoordination;
    const std::vector<InsulationRow> rows = insulationTable(c, symbol_, 4);
    // The rows must exist before the items are set, as setItem has no effect outside the table's
    // range.
    table_->setRowCount(static_cast<int>(rows.size()));
    QStringList quantities;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Words words = wordsOf(quantityLabels, rows[k].quantity);
        quantities << text(words.english.data(), words.chinese.data());
        const QString cells[2] = {qs(rows[k].required),
                                  rows[k].provided.empty() ? QStringLiteral("–") : qs(rows[k].provided)};
        for (int col = 0; col < 2; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Both cells of a row carry the same basis, so it can be read from either column.
            item->setToolTip(qs(rows[k].basis));
            table_->setItem(static_cast<int>(k), col, item);
        }
    }
    table_->setVerticalHeaderLabels(quantities);
    QString notes;
    // The line break goes before each note but the first, so the text has no empty line at its
    // end; without notes the label is emptied.
    for (const std::string& note : c.notes)
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("• ") + qs(note);
    notes_->setText(notes);
}

} // namespace varnesk
