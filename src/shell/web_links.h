#pragma once
// Links the windows open in the user's browser or mail program, always as one
// URL through the shell seam, never as a command line.
#include <QString>
#include <QUrl>

// `address` as the URL of a web page; an empty URL when it is not an http or
// https address (a file, a program, another scheme).
QUrl WebPageUrl(const QString &address);
// Opens `address` when it is an http or https address; anything else (a file,
// a program, another scheme) opens nothing. False when nothing was opened.
bool OpenWebPage(const QString &address);
// Opens a new mail to `address` ("mailto:" and the address, percent-encoded).
bool OpenMailTo(const QString &address);
// A new mail to `address` with `subject` and `body`, as one "mailto:" link:
// every character of the three that could end or split the link ("&", "#",
// "?", "%", blanks, line ends) is percent-encoded, and each line end of the
// body (CR LF, LF or a lone CR) is a mail line break, "%0D%0A".
QUrl MailToLink(const QString &address, const QString &subject, const QString &body);
bool OpenMailTo(const QString &address, const QString &subject, const QString &body);
