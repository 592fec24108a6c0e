// How the window copes with ten megabytes pasted into a box: the paste, a design click that
// reads it, and one more key typed at its end. Median of three, in milliseconds, offscreen.

#include "application.h"
#include "calculatorform.h"
#include "tformmain.h"
#include "tformpsr.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Drives the PSR form of a shown main window with clipboard, mouse and key events, and times each
// with a huge text in Vo. prepare runs outside the clock, while the events that work leaves
// pending are processed inside it, so updates they trigger count too. The steps of a case depend
// on their order: the paste fills the box that the click then reads and the key types into.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which loads the platform plugin; a platform already
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    varnesk::Application app(argc, argv);
    varnesk::TformMain window;
    window.show();
    // Waiting here keeps the first showing of the window out of the measurements.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* form = static_cast<varnesk::CalculatorForm*>(window.psrForm);
    QLineEdit* vo = form->field("Vo");
    QPushButton* design = form->button("count");

    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"10 MB of digits then x (stops)", QString(10'000'000, QLatin1Char('7')) + QLatin1Char('x')},
        {"10 MB of zeros then 12 (computes)", QString(10'000'000, QLatin1Char('0')) + QStringLiteral("12")},
    };
    std::printf("%-36s %10s %10s %10s\n", "pasted into Vo", "paste ms", "click ms", "key ms");
    for (const Case& c : cases) {
        const auto reset = [&] { vo->setText(QStringLiteral("12")); };
        const double paste = medianMs(reset, [&] {
            QGuiApplication::clipboard()->setText(c.text);
            // With everything selected, the paste replaces the short text instead of being
            // inserted into it.
            vo->selectAll();
            vo->paste();
        });
        // Nothing is reset, so each click works on the text left by the last paste.
        const double click = medianMs([] {}, [&] { QTest::mouseClick(design, Qt::LeftButton); });
        const double key = medianMs(
            [&] {
                vo->setFocus();
                // false moves the cursor without selecting, so the 5 is appended; the text may
                // grow by one character per run.
                vo->end(false);
            },
            [&] { QTest::keyClick(vo, Qt::Key_5); });
        std::printf("%-36s %10.0f %10.0f %10.0f\n", c.name, paste, click, key);
    }
    return 0;
}
