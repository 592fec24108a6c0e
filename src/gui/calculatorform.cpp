/*
 * Lays out a calculator page as fixed-position Qt widgets from a layout and a page description,
 * and keeps the look of its fields in step with a design session. A click on a chain button goes
 * through runChainOf to the session, and then the inputs read, the grey text, the marks and the
 * tooltips are brought up to date. Every text change comes back through textChangedIn, which drops
 * the marks it has outdated and greys results computed from the old text. The lists of edits,
 * stale flags, reasons, hints and marks run in parallel, indexed by FieldId. The build steps
 * depend on their order, and create adds the button connections once the form is constructed.
 */
#include "calculatorform.h"

#include "design/designfile.h"
#include "fieldmark.h"
#include "fieldmenu.h"
#include "fontsetup.h"
#include "model/inputhint.h"
#include "qtext.h"
#include "textlimit.h"
#include "windowtexts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>

namespace varnesk {

namespace {

// Copies the view because Qt's lookup by signature takes a null-terminated string, which a
// string_view does not promise.
QByteArray latin(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const QColor aqua(0, 255, 255);

// A pasted text of megabytes would make a tooltip nobody can read or lay out quickly.
QString shortened(const QString& text) {
    constexpr qsizetype longest = 300;
    // A text over the limit comes out at exactly 300 characters: the first 239, the ellipsis and
    // the last 60. Both ends stay visible.
    return text.size() <= longest ? text : text.left(longest - 61) + QStringLiteral("…") + text.right(60);
}
const QColor staleText(128, 128, 128);

// Row labels are 13 pixels high in the description.
constexpr int rowLabelHeight = 13;

// An auto-sized label centred vertically on the box the description gives it: the CJK faces
// have a taller line than the fonts the form was drawn with, and would otherwise sit lower.
QLabel* makeLabel(const QString& text, const QFont& font, QWidget* parent, int left, int top,
                  int height = rowLabelHeight) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // captions such as "(Bmax<3500)" are not markup
    label->setFont(font);
    label->adjustSize();
    // The height is known only after setFont and adjustSize. A label 17 pixels high on a 13 pixel
    // row gets an offset of (13 - 17) / 2 = -2, so it starts two pixels above the row and stays
    // centred.
    label->move(left, top + (height - label->height()) / 2);
    return label;
}

// The design's file text, or nothing for one that no file can keep (a text too long), which
// counts as changed.
std::optional<std::string> designText(const DesignSession& session) {
    try {
        return designFileText(session);
    } catch (const DesignFileError&) {
        return std::nullopt;
    }
}

} // namespace

// The per-field lists get their full size here, since setText and setStale index them without
// growing them; readWhenRun_ has one entry per chain instead. Without a parent the form is a
// frameless window.
CalculatorForm::CalculatorForm(const FormLayout& layout, QWidget* parent, Language language)
    : QWidget(parent, parent ? Qt::Widget : Qt::FramelessWindowHint), layout_(layout), page_(layout.page()),
      language_(language), stale_(page_.fields.size(), false), symbol_(symbolSource_()),
      session_(page_, symbol_, *this), staleReasons_(page_.fields.size()),
      readWhenRun_(page_.resolvedChains().size()), unreadable_(page_.fields.size()),
      marks_(page_.fields.size(), nullptr) {
    setObjectName(qs(layout.formClass));
    setFont(toQFont(layout.formFont));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);

    // Panels first, so that a button of the form that overlaps a panel lies on top of it.
    buildPanels();
    // Rows look up their panel by name, so the panels must exist by now.
    buildRows();
    buildHeadings();
    buildButtons();
    // Needs the fields and the buttons in place: namedWidget throws for a name it cannot find.
    applyFocusOrder();
    resetToDefaults(page_, *this, symbol_);
    installFieldMenus(*this);
    // Comes last so that the default texts are the saved state and a fresh form does not count as
    // modified.
    markSaved({});
}

// Only stores the options and announces the change; the marks on show are not worked out again
// here, that is left to markChecks.
void CalculatorForm::setCheckOptions(const CheckOptions& options) {
    session_.checkOptions() = options;
    emit designChanged();
}

// A design that no file can keep is remembered as an empty text. isModified still answers true for
// it, because it tests for that case before comparing.
void CalculatorForm::markSaved(const QString& file) {
    designFile_ = file;
    savedDesign_ = designText(session_).value_or(std::string());
    emit designChanged();
}

// Compares whole file texts instead of keeping a flag, so a change taken back to the same file
// text counts as unmodified. Each call writes out the full design text.
bool CalculatorForm::isModified() const {
    const std::optional<std::string> now = designText(session_);
    return !now || *now != savedDesign_;
}

std::unique_ptr<CalculatorForm> CalculatorForm::create(const FormLayout& layout, QWidget* parent,
                                                       Language language) {
    // The form is held by the pointer before bindHandlers runs, so a throw there deletes it. With
    // a parent, Qt's parent would delete it too: the caller must release the pointer or destroy
    // the form before the parent goes.
    std::unique_ptr<CalculatorForm> form(new CalculatorForm(layout, parent, language));
    form->bindHandlers();
    return form;
}

DecimalSymbol CalculatorForm::systemDecimalSymbol() {
    return DecimalSymbol::fromText(QLocale::system().decimalPoint().toStdString());
}

// Kept in the order of layout_.panels, because panel() finds a name there and uses its index here.
void CalculatorForm::buildPanels() {
    for (const PanelSpec& desc : layout_.panels) {
        auto* frame = new QFrame(this);
        frame->setObjectName(qs(desc.name));
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setLineWidth(1);
        frame->setGeometry(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height);
        panels_.push_back(frame);
    }
}

void CalculatorForm::buildRows() {
    const QFont font = toQFont(layout_.fieldFont);
    edits_.reserve(page_.fields.size());
    for (std::size_t i = 0; i < page_.fields.size(); ++i) {
        const auto id = static_cast<FieldId>(i);
        const FieldSpec& desc = page_.fields[i];
        QFrame* parent = panel(layout_.column(desc.area).panel);
        const int labelTop = rowLabelTop(desc.row);
        const QString name = qs(desc.name);

        const QString captionText = qs(desc.bilingual().in(language_));
        QLabel* caption = makeLabel(captionText, font, parent, layout_.captionLeft(id), labelTop);
        caption->setObjectName(name + QStringLiteral("_caption"));

        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setFont(font);
        limitToDesignText(edit);
        const Rect r = layout_.fieldBounds(id);
        edit->setGeometry(r.left, r.top, r.width, r.height);
        edit->setAccessibleName(captionText);
        if (!desc.placeholder.empty())
            edit->setPlaceholderText(qs(desc.placeholder));
        // The colour covers every kind but input, while only results are read-only, so aqua alone
        // does not mean that a field refuses typing.
        if (desc.kind != FieldKind::input) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, aqua);
            edit->setPalette(p);
        }
        edit->setReadOnly(desc.kind == FieldKind::result);
        caption->setBuddy(edit);
        // Typing is a write too: it ends a stale mark.
        connect(edit, &QLineEdit::textEdited, this, [this, id] {
            // textEdited fires for the user's typing but not for QLineEdit::setText; the form's
            // own setText ends the stale mark itself.
            setStale(id, false);
            session_.setComputed(id, true);
        });
        // Any change of a text, typed or written, ends the marks that depend on it.
        connect(edit, &QLineEdit::textChanged, this, [this, id] {
            textChangedIn(id);
            emit designChanged();
        });
        // Pushed in page order, which is what makes a FieldId a valid index into edits_.
        edits_.push_back(edit);

        if (!desc.unit.empty()) {
            QLabel* unit = makeLabel(qs(desc.unit), font, parent, layout_.unitLeft(id), labelTop);
            unit->setObjectName(name + QStringLiteral("_unit"));
        }
        if (!desc.superscript.empty()) {
            const FieldPlacement& at = layout_.placement(id);
            QLabel* sup =
                makeLabel(qs(desc.superscript), font, parent, at.superscriptLeft, at.superscriptTop);
            sup->setObjectName(name + QStringLiteral("_superscript"));
        }
    }
}

void CalculatorForm::buildHeadings() {
    for (const LabelSpec& desc : layout_.headings) {
        QLabel* label = makeLabel(qs(desc.bilingual().in(language_)), toQFont(desc.font), this,
                                  desc.bounds.left, desc.bounds.top, desc.bounds.height);
        label->setObjectName(qs(desc.name));
    }
}

void CalculatorForm::buildButtons() {
    for (const ButtonSpec& desc : layout_.buttons) {
        // An empty parent name means the form itself; a name that matches no panel is an error in
        // the layout and throws.
        QWidget* parent = desc.parent.empty() ? static_cast<QWidget*>(this) : panel(desc.parent);
        if (!parent)
            throw std::logic_error("button " + std::string(desc.name) + " names no panel");
        auto* b = new QPushButton(qs(desc.bilingual().in(language_)), parent);
        b->setObjectName(qs(desc.name));
        b->setFont(toQFont(desc.font));
        if (desc.font.black) {
            QPalette p = b->palette();
            p.setColor(QPalette::ButtonText, Qt::black);
            b->setPalette(p);
        }
        // In a dialog a push button is auto-default, and Enter in a field could then press it.
        b->setAutoDefault(false);
        b->setGeometry(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height);
        buttons_.push_back(b);
    }
}

// Links neighbours pairwise: for A, B, C it sets A before B, then B before C.
void CalculatorForm::applyFocusOrder() {
    QWidget* previous = nullptr;
    for (std::string_view name : layout_.focusOrder) {
        QWidget* w = namedWidget(name);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void CalculatorForm::bindHandlers() {
    const QMetaObject* meta = metaObject();
    const QMetaMethod clicked = QMetaMethod::fromSignal(&QPushButton::clicked);
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
        const ButtonSpec& desc = layout_.buttons[i];
        if (desc.handler.empty()) {
            // The lambda keeps a reference to the layout's button entry, so that list must stay
            // unchanged for as long as the button can be clicked.
            connect(buttons_[i], &QPushButton::clicked, this, [this, &desc] {
                if (desc.action == "clear")
                    clear();
                else
                    runChainOf(desc.name);
            });
            continue;
        }
        // A handler is found by its signature text, the name followed by "()", so it must be
        // declared as a slot callable without arguments. A missing one throws while the form is
        // being created, not at the first click.
        const int slot = meta->indexOfSlot(latin(desc.handler) + "()");
        if (slot < 0)
            throw std::logic_error(std::string(layout_.formClass) + " has no handler " +
                                   std::string(desc.handler));
        connect(buttons_[i], clicked, this, meta->method(slot));
    }
}

// A field wins over a button of the same name. Unlike field() and button(), which return null, an
// unknown name throws here.
QWidget* CalculatorForm::namedWidget(std::string_view name) const {
    if (auto id = page_.find(name))
        return edits_[*id];
    if (QPushButton* b = button(name))
        return b;
    throw std::logic_error("no control " + std::string(name));
}

QLineEdit* CalculatorForm::field(std::string_view name) const {
    const auto id = page_.find(name);
    return id ? edits_[*id] : nullptr;
}

QPushButton* CalculatorForm::button(std::string_view name) const {
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i)
        if (layout_.buttons[i].name == name)
            return buttons_[i];
    return nullptr;
}

QFrame* CalculatorForm::panel(std::string_view name) const {
    for (std::size_t i = 0; i < layout_.panels.size(); ++i)
        if (layout_.panels[i].name == name)
            return panels_[i];
    return nullptr;
}

std::string CalculatorForm::text(FieldId id) const {
    return edits_[id]->text().toStdString();
}

void CalculatorForm::setText(FieldId id, std::string_view text) {
    QLineEdit* edit = edits_[id];
    edit->setText(qs(text));
    edit->setCursorPosition(0); // show a long number from its first digit
    // Needed even though the textChanged handler runs first: writing a text equal to the old one
    // emits no signal, yet the result is fresh again.
    setStale(id, false);
}

void CalculatorForm::setStale(FieldId id, bool stale, const QString& reason) {
    // Only clearing a clear field is skipped. Marking a stale field again goes through, so that a
    // new reason, even an empty one, replaces the old.
    if (!stale && !stale_[id])
        return;
    stale_[id] = stale;
    QLineEdit* edit = edits_[id];
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, stale ? staleText : palette().color(QPalette::Text));
    edit->setPalette(p);
    staleReasons_[id] = stale ? reason : QString();
    updateToolTip(id);
}

std::vector<FiredCheck> CalculatorForm::firedChecks() const {
    return session_.checks();
}

void CalculatorForm::markChecks() {
    // A snapshot of the checks: markLevel and the tooltips read this list, not the session, until
    // a text change removes entries or the next call replaces it.
    marked_ = firedChecks();
    showMarks();
}

std::optional<CheckLevel> CalculatorForm::markLevel(FieldId id) const {
    // An unreadable text outranks whatever the checks say about the field.
    if (isUnreadable(id))
        return CheckLevel::error;
    return levelOn(marked_, page_.field(id).name);
}

void CalculatorForm::markUnreadable(const Stop& stop) {
    // Other kinds of stop have no text to explain, and without an operand there is no field to put
    // the hint on.
    if (stop.reason != StopReason::unreadable || stop.operand.empty())
        return;
    const FieldId id = page_.id(stop.operand);
    // Built from the text the field holds now, so this must run before that text changes.
    const std::string hint =
        unreadableTextHint(shortened(edits_[id]->text()).toStdString(), symbol_, language_);
    unreadable_[id] = QString::fromStdString(hint);
    updateMark(id);
    updateToolTip(id);
}

void CalculatorForm::textChangedIn(FieldId id) {
    const std::string_view name = page_.field(id).name;
    std::vector<FieldId> touched;
    if (isUnreadable(id)) {
        unreadable_[id].clear();
        touched.push_back(id);
    }
    const auto dependsOnIt = [name](const FiredCheck& c) {
        return std::find(c.fields.begin(), c.fields.end(), name) != c.fields.end();
    };
    bool dropped = false;
    for (const FiredCheck& c : marked_)
        if (dependsOnIt(c)) {
            dropped = true;
            // A check marks several fields, and all of them need redrawing when it goes. If one
            // fired on A and B, typing in A removes it and refreshes both.
            for (FieldId f : c.check->fieldIds)
                touched.push_back(f);
        }
    if (dropped)
        marked_.erase(std::remove_if(marked_.begin(), marked_.end(), dependsOnIt), marked_.end());
    for (FieldId f : touched) {
        updateMark(f);
        updateToolTip(f);
    }
    if (dropped)
        emit marksChanged();
    markOutdatedBy(id);
}

// Keeps the texts a chain takes from outside itself. If it computes X from a and b, then Y from X
// and c, the list holds a, b and c once each, but not X, which the chain writes.
void CalculatorForm::rememberInputs(std::size_t index) {
    const ResolvedChain& chain = page_.resolvedChains()[index];
    const std::vector<FieldId>& results = chain.results();
    std::vector<std::pair<FieldId, std::string>>& read = readWhenRun_[index];
    read.clear();
    for (std::size_t k = 0; k < chain.size(); ++k)
        for (FieldId f : chain.operands(k))
            if (std::find(results.begin(), results.end(), f) == results.end() &&
                std::ranges::find(read, f, &std::pair<FieldId, std::string>::first) == read.end())
                read.emplace_back(f, text(f));
}

// Going stale changes no text, so this reaches one step only: a chain that reads a greyed result
// is not greyed in turn. A chain that has not run has an empty list and is passed over.
void CalculatorForm::markOutdatedBy(FieldId changed) {
    const auto& chains = page_.resolvedChains();
    for (std::size_t c = 0; c < readWhenRun_.size(); ++c) {
        const auto& read = readWhenRun_[c];
        const auto found = std::ranges::find(read, changed, &std::pair<FieldId, std::string>::first);
        // Texts are compared, not numbers, so "10" changed to "10.0" counts as a change. Typing
        // the old text back adds no new mark but does not lift the grey already set.
        if (found == read.end() || found->second == text(changed))
            continue;
        const ButtonSpec* button = layout_.buttonFor(chains[c].chain().action);
        const QString name = qs(page_.field(changed).name);
        // simplified() folds line breaks in the button's caption into spaces, so that it reads as
        // part of the sentence.
        const QString press = button ? qs(button->bilingual().in(language_)).simplified() : QString();
        const QString reason = language_ == Language::english
                                   ? name +
                                         QStringLiteral(" changed after this result was computed: press “") +
                                         press + QStringLiteral("” to compute it again")
                                   : name + QStringLiteral(" 在此结果计算之后已改变：请按“") + press +
                                         QStringLiteral("”重新计算");
        for (FieldId r : chains[c].results())
            if (session_.computed(r) && !stale_[r])
                setStale(r, true, reason);
    }
}

void CalculatorForm::showMarks() {
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        updateMark(static_cast<FieldId>(i));
        updateToolTip(static_cast<FieldId>(i));
    }
    emit marksChanged();
}

void CalculatorForm::updateMark(FieldId id) {
    const std::optional<CheckLevel> level = markLevel(id);
    if (!level) {
        if (marks_[id])
            marks_[id]->hide();
        return;
    }
    // Marks are created on first need, then hidden and shown again instead of being rebuilt.
    if (!marks_[id])
        marks_[id] = new FieldMark(edits_[id]);
    marks_[id]->setLevel(*level);
    marks_[id]->show();
}

void CalculatorForm::updateToolTip(FieldId id) {
    // Without a mark the tooltip is the stop's reason alone, as plain text; with one, every
    // part is a paragraph of rich text, which a tooltip wraps to the screen.
    QStringList parts;
    if (!unreadable_[id].isEmpty())
        parts << unreadable_[id];
    const std::string_view name = page_.field(id).name;
    for (const FiredCheck& c : marked_) {
        if (std::find(c.fields.begin(), c.fields.end(), name) == c.fields.end())
            continue;
        parts << textIn(texts::level(c.level), language_) + QStringLiteral(" ") + qs(c.id) +
                     QStringLiteral(": ") + qs(c.message) + QStringLiteral("\n") +
                     textIn(texts::advice, language_) + QStringLiteral(": ") + qs(c.advice) +
                     QStringLiteral("\n") + textIn(texts::basis, language_) + QStringLiteral(": ") +
                     qs(c.check->basis);
    }
    if (parts.isEmpty()) {
        // An empty reason leaves the field without a tooltip.
        edits_[id]->setToolTip(staleReasons_[id]);
        return;
    }
    // The stale reason leads, followed by the unreadable hint and the checks in their fired order.
    if (!staleReasons_[id].isEmpty())
        parts.prepend(staleReasons_[id]);
    QString html;
    // The conversion escapes characters such as "<", so a message like "Bmax<3500" is not taken
    // for a tag.
    for (const QString& part : parts)
        html += Qt::convertFromPlainText(part, Qt::WhiteSpaceNormal);
    edits_[id]->setToolTip(html);
}

void CalculatorForm::clear() {
    // Comes first because texts changed by the press can grey results through markOutdatedBy; the
    // loop at the end lifts that grey too.
    session_.press(Action{Action::Kind::clear});
    // Nothing is computed any more: no result can be out of date.
    for (auto& read : readWhenRun_)
        read.clear();
    for (std::size_t i = 0; i < stale_.size(); ++i)
        setStale(static_cast<FieldId>(i), false);
}

// The button's name leads to its action, and the first chain with that action runs. An unknown
// name or an action without a chain does nothing.
void CalculatorForm::runChainOf(std::string_view button) {
    const ButtonSpec* pressed = layout_.button(button);
    if (!pressed)
        return;
    for (const ResolvedChain& chain : page_.resolvedChains()) {
        if (chain.chain().action != pressed->action)
            continue;
        const Stop* stop = session_.press(Action{Action::Kind::chain, 0, {}, &chain});
        // The index comes from the chain's address, which works only because the loop walks the
        // stored chains by reference. It runs after a stopped press too, so later input changes
        // are still noticed.
        rememberInputs(static_cast<std::size_t>(&chain - page_.resolvedChains().data()));
        if (stop) {
            // The texts stay as they are; only their look says that this click did not write them.
            const QString reason = shortened(QString::fromStdString(stop->message));
            const std::vector<FieldId>& written = session_.written();
            const FieldId stoppedAt = page_.id(stop->field);
            // If a chain with results X, Y and Z stops at Y, X keeps its normal look, Y turns grey
            // with the reason, and Z turns grey with an empty one, which also replaces an older
            // reason.
            for (FieldId id : chain.results())
                if (std::find(written.begin(), written.end(), id) == written.end())
                    setStale(id, true, id == stoppedAt ? reason : QString());
            markUnreadable(*stop);
        }
        // Runs after a stop as well, since the texts now on the page may still set off checks.
        markChecks();
        return;
    }
}

void CalculatorForm::changeEvent(QEvent* event) {
    // Windows and macOS announce changed regional settings this way; Qt then reports the new
    // symbol. The texts already shown stay as they are.
    if (event->type() == QEvent::LocaleChange) {
        // The form's copy serves the hints of markUnreadable, and the session is told separately,
        // so both must change together.
        symbol_ = symbolSource_();
        session_.setSymbol(symbol_);
    }
    QWidget::changeEvent(event);
}

} // namespace varnesk
