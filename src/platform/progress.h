#pragma once
// Where a long operation shows its current step: the splash window's progress
// line in the programs, a recorder in tests. Operations take a sink that may be
// null (no step texts shown).
#include <QString>

namespace platform {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setProgressText(const QString &text) = 0;
};

} // namespace platform
