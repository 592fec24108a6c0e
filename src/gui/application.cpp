#include "application.h"

#include "fontsetup.h"
#include "tformmain.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>

#include <exception>

namespace varnesk {

namespace {

QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {}; // an error of no known kind is shown with an empty message
    }
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Varnesk"));
    setApplicationVersion(QStringLiteral(VARNESK_VERSION));
    setDesktopFileName(QStringLiteral("org.varnesk.Varnesk"));
    // The icon is compiled into the program when the packaging provides one: drawn sizes when
    // the build could draw them, else the SVG itself.
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& name : icons.entryList(QDir::Files)) {
        if (!name.endsWith(QStringLiteral(".png"))) {
            icon.addFile(icons.filePath(name));
            continue;
        }
        // Named as PNG, so that no image plugin is loaded to guess the format.
        QImageReader reader(icons.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    if (!icon.isNull())
        setWindowIcon(icon);
    installFontSubstitutions();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showError(messageOf(std::current_exception()));
        return false;
    }
}

int Application::run(const std::function<std::unique_ptr<TformMain>()>& createMainWindow) {
    std::unique_ptr<TformMain> window;
    try {
        window = createMainWindow();
        window->show();
        if (window->startupError())
            std::rethrow_exception(window->startupError());
    } catch (...) {
        const QString message = messageOf(std::current_exception());
        window.reset();
        showError(message);
        return 1; // a failed start is no success
    }
    return exec();
}

void Application::showError(const QString& message) {
    QMessageBox::critical(nullptr, applicationDisplayName(), message);
}

} // namespace varnesk
