// Test entry point for windows: a QApplication (offscreen), and a private home
// so that nothing reaches the real settings or home folder.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/temp_home.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing_support::TempHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunekit tests"));
    return RUN_ALL_TESTS();
}
