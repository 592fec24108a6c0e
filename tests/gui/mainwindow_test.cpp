// The main window: caption, size, pages, the calculators it hosts, and start-up failures.

#include "application.h"
#include "guitest.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

namespace varnesk::test {
namespace {

using MainWindow = MainWindowTest;

// The fixture has already shown the window and waited for it to be exposed, so sizes, parents and
// visibility are read from a window that is really on screen.
TEST_F(MainWindow, OpensOnPsrWithBothCalculatorsOnTheirPages) {
    EXPECT_EQ(window->windowTitle(), qs(mainWindowCaption()));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Varnesk变压器设计 V1.2 ")));
    EXPECT_EQ(window->size(), QSize(772, 749));
    EXPECT_EQ(window->PageControl1->geometry(), window->rect());

    // The order of the tabs matters beyond their captions: open() in the fixture picks index 0 for
    // "psr" and index 1 for any other key.
    ASSERT_EQ(window->PageControl1->count(), 2);
    EXPECT_EQ(window->PageControl1->tabText(0), QStringLiteral("PSR"));
    EXPECT_EQ(window->PageControl1->tabText(1), QStringLiteral("SSR"));
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheet1);

    // Borderless children that fill their pages.
    EXPECT_EQ(window->psrForm->parentWidget(), window->TabSheet1);
    EXPECT_EQ(window->ssrForm->parentWidget(), window->TabSheet2);
    // A child that were a window of its own would float outside the tab. isVisible() also needs
    // every ancestor to be visible, so it holds here because TabSheet1 is the current page.
    EXPECT_FALSE(window->psrForm->isWindow());
    EXPECT_TRUE(window->psrForm->isVisible());
    EXPECT_EQ(window->psrForm->geometry(), window->TabSheet1->rect());
    EXPECT_EQ(window->psrForm->objectName(), QStringLiteral("TformPSR"));
    EXPECT_EQ(window->ssrForm->objectName(), QStringLiteral("TformSSR"));
}

TEST_F(MainWindow, HasTitleButtonsFontAndBackgroundOfItsDescription) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // QFont::family() returns the family asked for, not the face the platform finds for it, so
    // this passes on a machine without Tahoma.
    EXPECT_EQ(window->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
}

TEST_F(MainWindow, ResizesFreelyButNeverTallerThan900AndNeverScrolls) {
    // The 900 pixels include the frame, however thick the platform draws it.
    const int frame = window->frameGeometry().height() - window->height();
    // maximumHeight() leaves the frame out: with a frame of 30 pixels the limit would be 870. The
    // request for 1200 below is cut to that limit, and the frame brings the total back to 900.
    EXPECT_EQ(window->maximumHeight(), 900 - frame);
    window->resize(900, 1200);
    EXPECT_EQ(window->frameGeometry().height(), 900);

    // Smaller than a calculator: the page is cut off, nothing scrolls.
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_TRUE(window->findChildren<QAbstractScrollArea*>().isEmpty());
    // mapTo() gives the field's left edge in window coordinates. An edge beyond the 300 pixels of
    // width shows that the page kept its layout instead of being squeezed.
    EXPECT_GT(window->psrForm->field("zVod")->mapTo(window.get(), QPoint()).x(), window->width());
}

TEST_F(MainWindow, ShowingAgainBuildsNothingNewAndKeepsTexts) {
    CalculatorForm* psr = window->psrForm;
    typeInto(psr->field("Vo"), QStringLiteral("48"));
    window->showMinimized();
    window->showNormal();
    window->hide();
    window->show();
    // The same pointer together with a count of one rules out both a replaced form and a second
    // one built beside it.
    EXPECT_EQ(window->psrForm, psr);
    EXPECT_EQ(window->findChildren<TformPSR*>().size(), 1);
    EXPECT_EQ(psr->field("Vo")->text(), QStringLiteral("48"));
}

TEST_F(MainWindow, SwitchingPagesKeepsTheTextsOfBoth) {
    CalculatorForm* psr = open("psr");
    typeInto(psr->field("Vo"), QStringLiteral("19"));
    CalculatorForm* ssr = open("ssr");
    EXPECT_TRUE(ssr->isVisible());
    EXPECT_FALSE(psr->isVisible());
    // Read before anything is typed here: both pages have a field named Vo, and a text shared
    // between them would show 19.
    EXPECT_EQ(ssr->field("Vo")->text(), QStringLiteral("12")); // the SSR page's own default
    typeInto(ssr->field("Vo"), QStringLiteral("5"));
    open("psr");
    EXPECT_EQ(psr->field("Vo")->text(), QStringLiteral("19"));
    open("ssr");
    EXPECT_EQ(ssr->field("Vo")->text(), QStringLiteral("5"));
}

// Closes the next modal box once it is open, and records what it said.
struct BoxCloser {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The timer callbacks capture this, so a pending one must not outlive the struct. As the last
    // member, context is destroyed first and takes its timers along.
    QObject context; // its timers end with it
    // Call this before the box opens, because a modal box blocks its caller and only timers run
    // meanwhile. It looks every 10 ms, 101 times by default, or for about a second, and then gives
    // up with the fields unchanged.
    void arm(int attempts = 100) {
        QTimer::singleShot(10, &context, [this, attempts] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                // Ends the box's own loop, so the blocked call returns. The texts are copied
                // first, while the box surely exists.
                box->accept();
            } else if (attempts > 0) {
                arm(attempts - 1);
            }
        });
    }
};

TEST(StartUp, AnErrorIsShownInTheErrorBoxAndTheStatusSaysFailure) {
    auto* app = qobject_cast<Application*>(QApplication::instance());
    ASSERT_NE(app, nullptr);
    BoxCloser closer;
    closer.arm();
    // The return type is spelled out because a body that only throws would be deduced as void.
    const int status = app->run([]() -> std::unique_ptr<TformMain> { throw std::runtime_error("no fonts"); });
    EXPECT_NE(status, 0);
    EXPECT_EQ(closer.title, QStringLiteral("Varnesk"));
    EXPECT_EQ(closer.text, QStringLiteral("no fonts"));
    EXPECT_EQ(closer.icon, QMessageBox::Critical);

    // An error of no known kind shows an empty message.
    BoxCloser second;
    second.arm();
    // An int has no what() to show. As second.text also starts out empty, it is the title that
    // proves a box was seen.
    EXPECT_NE(app->run([]() -> std::unique_ptr<TformMain> { throw 42; }), 0);
    EXPECT_EQ(second.title, QStringLiteral("Varnesk"));
    EXPECT_EQ(second.text, QString());
}

// A widget whose handler fails, as a programming error would.
class FailingWidget : public QWidget {
  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QWidget::event(e);
    }
};

TEST(StartUp, AnErrorWhileAnEventIsHandledIsShownAndTheLoopCarriesOn) {
    FailingWidget widget;
    BoxCloser closer;
    closer.arm();
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QEvent event(QEvent::User);
    // The box is modal: its own loop runs the closer.
    QTimer::singleShot(0, [&] { QCoreApplication::sendEvent(&widget, &event); });
    // Waits up to two seconds, longer than the closer keeps looking. The test must not return
    // earlier, since the timer's lambda refers to its locals.
    for (int i = 0; i < 200 && closer.title.isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(closer.title, QStringLiteral("Varnesk"));
    EXPECT_EQ(closer.text, QStringLiteral("handler failed"));
    // Events are still handled after it.
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTest::qWait(20);
    EXPECT_TRUE(later);
}

TEST(StartUp, ClosingTheWindowEndsTheRunWithStatusZero) {
    auto* app = qobject_cast<Application*>(QApplication::instance());
    ASSERT_NE(app, nullptr);
    TformMain* shown = nullptr;
    // Queued before run(), but it can fire only once events are processed; by then the factory
    // below has normally set shown.
    QTimer::singleShot(0, [&] {
        if (shown)
            shown->close();
    });
    const int status = app->run([&] {
        auto w = std::make_unique<TformMain>();
        shown = w.get();
        return w;
    });
    EXPECT_EQ(status, 0);
    // The window belonged to run(), so the pointer is only compared with null here and must not be
    // followed.
    ASSERT_NE(shown, nullptr);
}

TEST(StartUp, TheApplicationCarriesItsNameAndDesktopIdentity) {
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Varnesk"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.varnesk.Varnesk"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Varnesk"));
}

} // namespace
} // namespace varnesk::test
