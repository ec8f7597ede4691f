/*
 * Builds the texts around a failed scan and leads the user from a question to a mail. OfferBugMail
 * runs the dialogue: a typed answer goes with the errors through BugMailBody, which adds
 * SystemInfoText, and on to EmailBug. ScanBugMailQuestion and ScanStoppedMessage only return texts
 * and show nothing themselves.
 */
#include "catalogue/bug_mail.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/maker.h"
#include "shell/sysinfo.h"
#include "shell/translation.h"
#include "shell/version.h"
#include "shell/web_links.h"

QString SystemInfoText()
{
    // IEVersion needs somewhere to put the three numbers; only the text it returns goes into the
    // mail.
    int major = 0, minor = 0, build = 0;
    return QStringLiteral("OS = ") + WindowsVersionName() + QStringLiteral("\rIE = ") +
           IEVersion(major, minor, build) + QStringLiteral("\rTunedeck = ") + ProgramVersionText();
}

// Both arguments go in unchanged, and an empty one still leaves its heading in place.
QString BugMailBody(const QString &actions, const QString &errors)
{
    return QStringLiteral("System Info:\r") + SystemInfoText() + QStringLiteral("\r\rActions:\r") + actions +
           QStringLiteral("\r\rError(s) Raised:\r") + errors;
}

bool EmailBug(const QString &body)
{
    return OpenMailTo(maker::kSupportAddress, QStringLiteral("Bug@Tunedeck"), body);
}

QString ScanBugMailQuestion()
{
    // The line breaks are real ones here, so this text needs no ExpandLineBreaks, unlike the
    // translated messages with their %0A.
    return QStringLiteral("Some files could not be added. If you think this is a bug, please\n"
                          "send me an email with the reason why it cannot be added\n\n"
                          "Would you like to send me an email now?");
}

QString ScanStoppedMessage(const QString &reason)
{
    // The reason alone picks between the two texts. Each has its own translation key, so a change
    // to one leaves the other's translations as they are.
    const QString text =
        platform::reasonIsDiskFull(reason)
            ? GetTranslation(QStringLiteral("Messages"), QStringLiteral("ScanStoppedDiskFull"),
                             QStringLiteral("The disk is full: the catalogue could not be written, so the scan "
                                            "stopped.%0AThe files scanned until then are in the catalogue. Make room "
                                            "on the disk, then regenerate the catalogue."))
            : GetTranslation(QStringLiteral("Messages"), QStringLiteral("ScanStopped"),
                             QStringLiteral("The catalogue could not be written, so the scan stopped.%0AThe files "
                                            "scanned until then are in the catalogue."));
    // The reason is added after the line breaks are expanded, so a "%0A" that happens to stand in
    // it, in a file name for example, is shown as it is.
    return ExpandLineBreaks(text) + QStringLiteral("\n\n") + reason;
}

void OfferBugMail(const QString &question, const QString &errors)
{
    // An answer other than Yes ends here, before anything is asked or mailed.
    if (platform::MsgBox(question, platform::vbYesNo) != platform::vbYes)
        return;
    QString actions;
    const bool typed = platform::dialogs().inputBox(
        GetTranslation(QStringLiteral("Messages"), QStringLiteral("InputInformation"),
                       QStringLiteral("Please input as much information as you can explaining what led you to "
                                      "this error")),
        GetTranslation(QStringLiteral("Messages"), QStringLiteral("WhatDidYouDo"), QStringLiteral("What did you do?")),
        QString(), &actions);
    // A false result from inputBox and an empty answer both lead to the message below. The text is
    // not trimmed, so an answer of blanks alone counts as one and opens the mail.
    if (typed && !actions.isEmpty()) {
        EmailBug(BugMailBody(actions, errors));
        return;
    }
    platform::MsgBox(ExpandLineBreaks(GetTranslation(
                         QStringLiteral("Messages"), QStringLiteral("NoInfoTyped"),
                         QStringLiteral("Sorry... You've enter no actions, I cannot guess what you've done%0Ato get "
                                        "this error. If you want me to analyse it you should input what%0Ayou've "
                                        "done."))),
                     platform::vbOKOnly | platform::vbExclamation, QStringLiteral("No actions"));
}
