/*
 * Puts the translated disk-full notice and a blank line before a failure text, leaving other
 * failures unchanged.
 */
#include "shell/write_failure.h"

#include "platform/files.h"
#include "shell/translation.h"

QString WriteFailureMessage(const QString &failure)
{
    if (!platform::reasonIsDiskFull(failure))
        return failure;
    return GetTranslation(QStringLiteral("Messages"), QStringLiteral("DiskIsFull"), QStringLiteral("The disk is full."))
         + QStringLiteral("\n\n") + failure;
}
