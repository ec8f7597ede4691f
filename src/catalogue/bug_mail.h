#pragma once
// The bug mail: when files could not be added to the catalogue, the user is
// offered to mail the reasons to the support, with what the user did and
// what runs here. The mail goes to the user's mail program as one "mailto:"
// link through the shell; the user's clipboard is never touched.
#include <QString>

#include "shell/write_failure.h"

// Three lines, joined by CR: "OS = " the system's name, "IE = " the default
// browser's, "Tunedeck = " the program's version.
QString SystemInfoText();
// The mail's text: "System Info:", the system, "Actions:", what the user did,
// "Error(s) Raised:", the reasons; lines joined by CR.
QString BugMailBody(const QString &actions, const QString &errors);
// Opens the mail to the support with subject "Bug@Tunedeck" and `body`.
bool EmailBug(const QString &body);

// Asks `question` (Yes/No, the program's title). Yes: asks what the user did;
// an answer opens the mail with `errors`, no answer says that nothing can be
// guessed without one ("No actions").
void OfferBugMail(const QString &question, const QString &errors);
// The regeneration's question, in fixed English.
QString ScanBugMailQuestion();

// A full disk is no bug: what failed for it is told as such, before any bug
// mail is offered, and left out of the mail.
//
// The message of a scan that stopped because the catalogue could not be
// written for `reason` (the last of its failures): that the disk is full
// when it is, what the catalogue keeps, and the reason.
QString ScanStoppedMessage(const QString &reason);
// The message of a write that failed: WriteFailureMessage (shell/write_failure.h).
