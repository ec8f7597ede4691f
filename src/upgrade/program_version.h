#pragma once
#include <QString>

// This program's version as its executable carries it: major, minor and
// revision joined by "." ("1.6.31"); "?.?.?" when it carries none.
QString ProgramVersion();
