#include "tformmain.h"

#include "calculatorform.h"
#include "designfiles.h"
#include "flyback/pages.h"
#include "fontsetup.h"
#include "pageactions.h"
#include "qtext.h"
#include "tformpsr.h"
#include "tformssr.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace varnesk {

namespace {

QWidget* makeSheet(QTabWidget* tabs, const QString& name, std::string_view title) {
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs->addTab(sheet, qs(title));
    return sheet;
}

// The calculator of a page: the form class that has its layout's click handlers, or a plain form
// whose buttons press their actions.
std::unique_ptr<CalculatorForm> makeForm(const FormLayout& layout, Language language) {
    if (&layout == &psrLayout())
        return std::make_unique<TformPSR>(nullptr, language);
    if (&layout == &ssrLayout())
        return std::make_unique<TformSSR>(nullptr, language);
    return CalculatorForm::create(layout, nullptr, language);
}

} // namespace

TformMain::TformMain(QWidget* parent, Language language)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      language_(language) {
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(qs(mainWindowCaption(language)));
    setFont(toQFont(FontSpec{"Tahoma", 11}));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false); // the short captions of a few pages always fit
    for (const PageSpec* page : allPages())
        sheets_.push_back(
            makeSheet(PageControl1, QStringLiteral("TabSheet%1").arg(sheets_.size() + 1), page->title));
    TabSheet1 = sheets_.at(0);
    TabSheet2 = sheets_.at(1);
    PageControl1->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    resize(clientWidth, clientHeight);
    setMaximumHeight(maxWindowHeight);
}

void TformMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return; // restoring from the taskbar shows the window again
    shown_ = true;
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    try {
        FormShow(this);
    } catch (...) {
        startupError_ = std::current_exception();
    }
    fitToScreen();
    updateHeightLimit();
}

void TformMain::FormShow(QObject*) {
    std::vector<std::unique_ptr<CalculatorForm>> made;
    for (const PageSpec* page : allPages())
        made.push_back(makeForm(formLayout(*page), language_));
    // Once parented, each form is a borderless child owned by its page.
    for (std::size_t i = 0; i < made.size(); ++i) {
        made[i]->setParent(sheets_[i]);
        forms_.push_back(made[i].release());
    }
    psrForm = qobject_cast<TformPSR*>(forms_.at(0));
    ssrForm = qobject_cast<TformSSR*>(forms_.at(1));
    // The pages' layouts stretch each form over its page.
    for (std::size_t i = 0; i < forms_.size(); ++i)
        sheets_[i]->layout()->addWidget(forms_[i]);
    for (CalculatorForm* form : forms_) {
        form->show();
        connect(form, &CalculatorForm::designChanged, this, &TformMain::updateTitle);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, &TformMain::updateTitle);
    installPageActions(*this);
    updateTitle();
}

void TformMain::updateTitle() {
    const CalculatorForm* form = PageControl1->currentWidget()->findChild<CalculatorForm*>();
    const QString file = form ? form->designFile() : QString();
    const QString mark = form && form->isModified() ? QStringLiteral("*") : QString();
    const QString caption = qs(mainWindowCaption(language_));
    // The caption first, as the window has always been found by it.
    setWindowTitle(file.isEmpty() ? caption + (mark.isEmpty() ? QString() : QStringLiteral(" ") + mark)
                                  : caption + QStringLiteral(" – ") + QFileInfo(file).fileName() + mark);
}

void TformMain::closeEvent(QCloseEvent* event) {
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        if (!forms_[i]->isModified())
            continue;
        PageControl1->setCurrentIndex(static_cast<int>(i));
        if (!settleUnsavedChanges(*forms_[i])) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TformMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    updateHeightLimit();
}

void TformMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateHeightLimit();
}

void TformMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // By its first activation the window manager has framed the window.
    if (event->type() == QEvent::ActivationChange)
        updateHeightLimit();
}

void TformMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A window manager may tell the frame only after the last move, resize or activation; by the
    // first painting of the mapped window it has. Queued: no resizing while painting.
    if (frameHeight_ <= 0)
        QMetaObject::invokeMethod(this, &TformMain::updateHeightLimit, Qt::QueuedConnection);
}

// What the window manager says of the frame now; QWidget::frameGeometry() may still hold an
// older answer until the next move or resize.
QMargins TformMain::frameMargins() const {
    QWindow* w = windowHandle();
    return w ? w->frameMargins() : QMargins();
}

// The limit counts the frame, which the window manager reveals only once the window is up.
void TformMain::updateHeightLimit() {
    if (!isVisible())
        return;
    const int frame = frameMargins().top() + frameMargins().bottom();
    if (frame < 0 || frame == frameHeight_)
        return;
    frameHeight_ = frame;
    setMaximumHeight(maxWindowHeight - frame);
    // Now that the frame is known, the window with its frame may turn out not to fit.
    fitToScreen();
}

// Where the screen's free area (without panels and docks) cannot hold the window at its
// described client size with its frame, the calculators scroll inside their pages and the window
// is made to fit. On a larger screen nothing changes.
void TformMain::fitToScreen() {
    QScreen* s = screen();
    if (!s || forms_.empty())
        return;
    const QRect available = s->availableGeometry();
    const QMargins margins = frameMargins();
    const QRect outer = geometry().marginsAdded(margins);
    const int frameWidth = outer.width() - width();
    const int frameHeight = outer.height() - height();
    if (available.width() >= clientWidth + frameWidth && available.height() >= clientHeight + frameHeight)
        return;
    // Where the screen is wide enough, the window widens by a scroll bar, so that scrolling
    // down needs no scrolling sideways too.
    const int wanted =
        !scrollAreas_.empty() ? width() : clientWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    scrollPages();
    const QSize size(std::min(wanted, available.width() - frameWidth),
                     std::min(height(), available.height() - frameHeight));
    // Placed by its client area, which the frame's known margins put inside the free area: a
    // window manager that has only just framed the window may not place a frame position right.
    const QPoint client = available.topLeft() + QPoint(margins.left(), margins.top()) +
                          QPoint(std::max(0, (available.width() - size.width() - frameWidth) / 2),
                                 std::max(0, (available.height() - size.height() - frameHeight) / 2));
    setGeometry(QRect(client, size));
}

void TformMain::scrollPages() {
    if (!scrollAreas_.empty())
        return;
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        const FormLayout& layout = forms_[i]->layout();
        sheets_[i]->layout()->removeWidget(forms_[i]);
        auto* area = new QScrollArea(sheets_[i]);
        area->setObjectName(QStringLiteral("ScrollBox%1").arg(i + 1));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true); // the calculator still fills the page where the page is larger
        forms_[i]->setMinimumSize(layout.contentWidth, layout.contentHeight);
        area->setWidget(forms_[i]);
        sheets_[i]->layout()->addWidget(area);
        forms_[i]->show();
        scrollAreas_.push_back(area);
    }
}

} // namespace varnesk
