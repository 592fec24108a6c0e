#include "application.h"
#include "simulation/simulation.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Widget tests need no display. The offscreen screen is a desktop's, larger than the window,
    // unless the test is built for another one.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VARNESK_TEST_SCREEN);
    // Qt takes the user's regional settings from the locale's name in the environment; each
    // test program names the one its expectations are written in, whatever the machine's is.
    qputenv("LC_ALL", VARNESK_TEST_LOCALE);
    // As the program does: the simulator starts before Qt starts any thread.
    varnesk::initialiseSimulator();
    varnesk::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
