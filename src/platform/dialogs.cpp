/*
 * Routes message and input boxes to whichever Dialogs object is installed, starting with one that
 * asks nobody. DialogsScope swaps the shared pointer and restores it, so nested scopes must end in
 * reverse order.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <cstdio>

namespace platform {
namespace {

class SilentDialogs final : public Dialogs {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        // The prompt goes to stderr, so a message nobody can see still leaves a trace.
        std::fprintf(stderr, "%s: %s\n", qPrintable(title.isEmpty() ? QCoreApplication::applicationName() : title),
                     qPrintable(prompt));
        return defaultAnswer(style);
    }
    bool inputBox(const QString &, const QString &, const QString &, QString *answer) override
    {
        if (answer)
            answer->clear();
        return false;
    }
    QStringList openFiles(const FileRequest &) override { return {}; }
    QString saveFile(const FileRequest &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

SilentDialogs silent;
Dialogs *current = &silent;

} // namespace

MsgAnswer defaultAnswer(int style)
{
    // Rows follow the button-set values 0 to 5; sets with fewer than three buttons repeat their
    // last one.
    static const MsgAnswer buttons[6][3] = {
        {vbOK, vbOK, vbOK},           {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel},      {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel}};
    // For vbYesNo + vbQuestion + vbDefaultButton2, 292, the set is 4 and the button 1, giving
    // vbNo. The icon bits play no part, and values out of range fall back to 0.
    const int set = style & 7;
    const int which = (style >> 8) & 3;
    return buttons[set < 6 ? set : 0][which < 3 ? which : 0];
}

Dialogs &dialogs()
{
    return *current;
}

DialogsScope::DialogsScope(Dialogs &d) : previous_(current)
{
    current = &d;
}

DialogsScope::~DialogsScope()
{
    current = previous_;
}

int MsgBox(const QString &prompt, int style, const QString &title)
{
    return dialogs().messageBox(prompt, style, title);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QString answer;
    if (!dialogs().inputBox(prompt, title, defaultText, &answer))
        return {};
    return answer;
}

} // namespace platform
