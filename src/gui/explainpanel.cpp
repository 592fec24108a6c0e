#include "explainpanel.h"

#include "calculatorform.h"
#include "fieldmenu.h"
#include "qtext.h"
#include "windowtexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace varnesk {

namespace {

const QString panelName = QStringLiteral("explainPanel");

// Room for a window manager's frame, which is known only once the panel is up.
constexpr int frameAllowanceWidth = 16;
constexpr int frameAllowanceHeight = 48;
constexpr int widestText = 560;

} // namespace

ExplainPanel::ExplainPanel(QWidget* mainWindow, Language language) : QWidget(mainWindow, Qt::Tool) {
    setObjectName(panelName);
    setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard stays where the user was typing: the next key goes to the box, not here.
    setAttribute(Qt::WA_ShowWithoutActivating);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("explainText"));
    text_->setTextFormat(Qt::PlainText); // field texts are never markup
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setWordWrap(true);
    text_->setMaximumWidth(widestText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setContentsMargins(6, 6, 6, 6);

    scroll_ = new QScrollArea(this);
    scroll_->setWidget(text_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    auto* copy = new QPushButton(textIn(texts::copy, language), this);
    copy->setObjectName(QStringLiteral("explainCopy"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    auto* close = new QPushButton(textIn(texts::close, language), this);
    close->setObjectName(QStringLiteral("explainClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    buttons_->addWidget(copy);
    buttons_->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scroll_, 1);
    layout->addLayout(buttons_);
}

ExplainPanel* ExplainPanel::of(const QWidget* form) {
    return form->window()->findChild<ExplainPanel*>(panelName, Qt::FindDirectChildrenOnly);
}

ExplainPanel* ExplainPanel::showFor(CalculatorForm& form, FieldId id, const QPoint& near) {
    ExplainPanel* panel = of(&form);
    if (!panel)
        panel = new ExplainPanel(form.window(), form.language());
    panel->setWindowTitle(textIn(texts::explain, form.language()) + QStringLiteral(": ") +
                          qs(form.page().field(id).name));
    panel->text_->setText(explanationText(form, id));
    panel->place(near);
    if (!panel->isVisible())
        panel->returnActivation_ = true;
    panel->show();
    panel->raise();
    return panel;
}

QString ExplainPanel::text() const {
    return text_->text();
}

// As large as its text needs, but never larger than the screen's free area, and wholly inside
// it: moved in from the edges where there is no room.
void ExplainPanel::place(const QPoint& near) {
    QScreen* screen = QGuiApplication::screenAt(near);
    if (!screen)
        screen = parentWidget()->screen();
    const QRect free = screen->availableGeometry();
    const QSize room(free.width() - frameAllowanceWidth, free.height() - frameAllowanceHeight);
    setMaximumSize(room);
    const QRect textRect =
        text_->fontMetrics().boundingRect(QRect(0, 0, widestText, 1 << 20), Qt::TextWordWrap, text_->text());
    const QMargins textMargins = text_->contentsMargins();
    const QMargins outer = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize wanted(textRect.width() + textMargins.left() + textMargins.right() + outer.left() +
                           outer.right() + scrollBar,
                       textRect.height() + textMargins.top() + textMargins.bottom() + outer.top() +
                           outer.bottom() + layout()->spacing() + buttons_->sizeHint().height());
    resize(wanted.boundedTo(room));
    // Beside the main window where the screen has room, so that no box is hidden; else at the field.
    const QRect main = parentWidget()->frameGeometry();
    const bool besideMain = free.right() - main.right() >= width() + frameAllowanceWidth;
    const int left =
        std::min(besideMain ? main.right() + 1 : near.x(), free.right() + 1 - width() - frameAllowanceWidth);
    const int top = std::min(near.y(), free.bottom() + 1 - height() - frameAllowanceHeight);
    move(std::max(left, free.left()), std::max(top, free.top()));
}

// A window manager that activates every new window (or a platform without one) is answered by
// handing the activation back, unless a click on the panel asked for it.
void ExplainPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    const bool clicked = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (returnActivation_ && !clicked)
        parentWidget()->activateWindow();
    returnActivation_ = false;
}

void ExplainPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace varnesk
