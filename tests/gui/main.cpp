#include "application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Widget tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VARNESK_TEST_LOCALE
    // Qt takes the user's regional settings from the locale's name in the environment.
    qputenv("LC_ALL", VARNESK_TEST_LOCALE);
#endif
    varnesk::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
