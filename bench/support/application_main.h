#pragma once
// A benchmark's main() when its benchmarks need a Qt application (pictures,
// documents, windows): an offscreen one unless a platform is set, made before
// they run; `whenDone` (the program's own figures) runs after them, while the
// application still lives. Each runs in a home, program folder and XDG
// folders of its own.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

#include "support/temp_home.h"

inline int RunBenchmarksInApplication(int argc, char **argv, const std::function<void()> &whenDone = {})
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (whenDone)
        whenDone();
    return 0;
}
