#include "application.h"
#include "tformmain.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* usage = R"(Usage: varnesk [--language=LANG]
The Varnesk flyback transformer calculator, the pages PSR and SSR in one window.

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
        std::puts("varnesk 1.2.0");
        return 0;
    }
    const auto chosen = varnesk::languageFromCode(parser.value(language).toStdString());
    if (!parsed || !parser.positionalArguments().isEmpty() || !chosen) {
        const QString fault =
            !parsed   ? parser.errorText()
            : !chosen ? QStringLiteral("bad --language '%1': give en or zh").arg(parser.value(language))
                      : QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        std::fprintf(stderr, "varnesk: %s\nTry 'varnesk --help' for more information.\n",
                     fault.toLocal8Bit().constData());
        return 2;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    varnesk::Application app(qtArgc, qtArgv);
    return app.run([lang = *chosen] { return std::make_unique<varnesk::TformMain>(nullptr, lang); });
}
