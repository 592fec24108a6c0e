#include "application.h"
#include "tformmain.h"

#include <memory>

int main(int argc, char** argv) {
    // The program reads no command line: Qt sees only the program name.
    (void)argc;
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    varnesk::Application app(qtArgc, qtArgv);
    return app.run([] { return std::make_unique<varnesk::TformMain>(); });
}
