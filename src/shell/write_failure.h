#pragma once
// A write that failed for a full disk is told as such, in every program, before
// what failed and why: a full disk is no fault of the program, and the user
// learns first what to do about it.
#include <QString>

// The message of a write that failed, `failure` telling what and why: "The
// disk is full." before it when the reason is a full disk.
QString WriteFailureMessage(const QString &failure);
