// Test entry point for windows: a QApplication on a private X server of its
// own (Xvfb through Qt's xcb platform, as on a desktop), and a private home so
// that nothing reaches the real settings or home folder.
// QT_QPA_PLATFORM=offscreen runs tests that draw nothing without a server;
// TUNEKIT_TEST_DISPLAY=inherit shows the windows on the display already set
// (to watch a test on a desktop).
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

#include "support/private_display.h"
#include "support/temp_home.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing_support::TempHome home;
    std::optional<testing_support::PrivateDisplay> display;
    if (GTEST_FLAG_GET(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
            if (qgetenv("TUNEKIT_TEST_DISPLAY") != "inherit") {
                display.emplace();
                if (!display->started()) {
                    std::fprintf(stderr, "window tests need an X server: %s\n",
                                 qPrintable(display->failure()));
                    return 1;
                }
            }
            // The windows draw with the raster engine; no GL is looked for.
            if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
                qputenv("QT_XCB_GL_INTEGRATION", "none");
        }
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tunekit tests"));
        status = RUN_ALL_TESTS();
    }
    return status;
}
