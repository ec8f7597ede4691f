#pragma once
// Links the windows open in the user's browser or mail program, always as one
// URL through the shell seam, never as a command line.
#include <QString>

// Opens `address` when it is an http or https address; anything else (a file,
// a program, another scheme) opens nothing. False when nothing was opened.
bool OpenWebPage(const QString &address);
// Opens a new mail to `address` ("mailto:" and the address, percent-encoded).
bool OpenMailTo(const QString &address);
