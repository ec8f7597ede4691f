#pragma once
// A benchmark's main() when its benchmarks need a Qt application (pictures,
// documents, windows): an offscreen one unless a platform is set, made before
// they run; `whenDone` (the program's own figures) runs after them, while the
// application still lives.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

inline int RunBenchmarksInApplication(int argc, char **argv, const std::function<void()> &whenDone = {})
{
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
