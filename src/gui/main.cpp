#include "application.h"
#include "designfiles.h"
#include "simulation/simulation.h"
#include "tformmain.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* usage = R"(Usage: varnesk [--language=LANG] [FILE.varnesk]
The Varnesk flyback transformer calculator, the pages PSR and SSR in one window.
With FILE, the window opens the design saved in it (see "Save design…" in the
context menu of any box).

  --language=LANG  the language of captions, headings, buttons and the window
                   title: zh (Chinese, the default) or en (English); symbols,
                   units and numbers are the same in both
  -h, --help       print this help and exit
  --version        print the version and exit
)";

} // namespace

int main(int argc, char** argv) {
    // The program's own options are read here; Qt sees only the program name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("language"), {}, QStringLiteral("LANG"),
                                      QStringLiteral("zh"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({language, help, version});
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (parsed && parser.isSet(version)) {
        std::puts("varnesk " VARNESK_VERSION);
        return 0;
    }
    const auto chosen = varnesk::languageFromCode(parser.value(language).toStdString());
    const QStringList files = parser.positionalArguments();
    if (!parsed || files.size() > 1 || !chosen) {
        const QString fault =
            !parsed   ? parser.errorText()
            : !chosen ? QStringLiteral("bad --language '%1': give en or zh").arg(parser.value(language))
                      : QStringLiteral("unexpected argument '%1': give one design file").arg(files.at(1));
        std::fprintf(stderr, "varnesk: %s\nTry 'varnesk --help' for more information.\n",
                     fault.toLocal8Bit().constData());
        return 2;
    }

    // The simulator starts in a folder of its own, which changes the process's working folder for a
    // moment: before Qt starts any thread.
    varnesk::initialiseSimulator();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    varnesk::Application app(qtArgc, qtArgv);
    varnesk::TformMain* window = nullptr;
    if (!files.isEmpty())
        // Once the window is up: a file that cannot be opened is said over the window at its defaults.
        QTimer::singleShot(0, &app, [&window, file = files.first()] {
            if (window)
                varnesk::openDesignFrom(*window, file);
        });
    return app.run([&window, lang = *chosen] {
        auto created = std::make_unique<varnesk::TformMain>(nullptr, lang);
        window = created.get();
        return created;
    });
}
