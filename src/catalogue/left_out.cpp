/*
 * Turns the entries that were left out into text. One function lays the entries out with whatever
 * line end the caller needs, and the other puts a translated heading above a limited number of
 * them for the window.
 */
#include "catalogue/left_out.h"

#include "shell/translation.h"

QString LeftOutLines(const QList<LeftOutEntry> &entries, QChar lineEnd)
{
    QString lines;
    for (const LeftOutEntry &entry : entries)
        lines += QStringLiteral("    ") + entry.Path + lineEnd + QStringLiteral("  Reason: ") + entry.Reason + lineEnd;
    return lines;
}

QString LeftOutMessage(const QList<LeftOutEntry> &entries)
{
    QString text = GetTranslation(QStringLiteral("Messages"), QStringLiteral("LeftOutOfCatalogue"),
                                  QStringLiteral("These files and folders were left out of the catalogue:")) +
                   QStringLiteral("\n\n") + LeftOutLines(entries.mid(0, kLeftOutShown), u'\n');
    // With 23 entries, 20 are listed and the closing line counts 3 more. Otherwise the last line
    // break is cut off, since nothing follows it.
    if (entries.size() > kLeftOutShown)
        text += GetTranslation(QStringLiteral("Messages"), QStringLiteral("LeftOutMore"),
                               QStringLiteral("... and %1 more."))
                    .arg(entries.size() - kLeftOutShown);
    else
        text.chop(1);
    return text;
}
