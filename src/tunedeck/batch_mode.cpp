#include "tunedeck/batch_mode.h"

#include <cstdio>

int RunBatch(const QStringList &paths)
{
    (void)paths;
    std::fputs("batch mode is not built yet\n", stderr);
    return 1;
}
