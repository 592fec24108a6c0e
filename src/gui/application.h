#pragma once

#include <QApplication>

#include <functional>
#include <memory>

namespace varnesk {

class TformMain;

// The application object: name, desktop identity, icon and font mapping. An error raised
// while an event is handled is shown in the error box and the event loop carries on.
class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Creates and shows the main window, then runs the event loop until it is closed (status 0).
    // An error escaping start-up is shown in the error box, and the status is then 1.
    int run(const std::function<std::unique_ptr<TformMain>()>& createMainWindow);

    // The standard error box: the application title as caption, an error icon, an OK button.
    static void showError(const QString& message);
};

} // namespace varnesk
