// Test entry point for libraries without windows: a QCoreApplication, and a
// private home so that nothing reaches the real settings or home folder.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/temp_home.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing_support::TempHome home;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tunekit tests"));
    return RUN_ALL_TESTS();
}
