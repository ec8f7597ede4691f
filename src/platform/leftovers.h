#pragma once
// Temporary files written beside their final names, and the sweep that
// removes what a killed run left of them. Each such name is hidden and tells
// which process writes it, so that the next run of a program can remove the
// files of its own naming whose writer is gone, and only those: a file of a
// process that still runs (a second copy of the program at work in the same
// folder) is never touched.
#include <QRegularExpression>
#include <QString>

namespace platform {

// A name for a new temporary file beside `target`, in its folder: "." + the
// target's name + "." + `kind` + "-" + this process's id + "-" + 16 random
// hex digits, such as ".Rock.txt.part-4711-09f3a0c4d1e2b7f6". Never the name
// of a file that exists now (checked, not reserved: make it with an exclusive
// create).
QString temporaryNameBeside(const QString &target, const QString &kind);

// The whole names temporaryNameBeside gives for `kind` beside the file named
// `name` (any file when `name` is empty), with the writer's id in the group
// "pid". `tail`, a pattern, follows the name: a library that writes such a
// file through a temporary file of its own names that one so (the zip
// library: "." and six letters or digits).
QRegularExpression temporaryNamePattern(const QString &name, const QString &kind, const QString &tail = {});

// Removes from `folder` the regular files whose whole name `pattern` matches
// and that no living process writes: a name whose group "pid" holds a process
// id is removed when no process of that id runs here (a reused id keeps the
// file until that process ends: never a wrong removal); a name that tells no
// process (one an older version gave) is removed an hour after it last
// changed, when its run, which took seconds, has surely ended. Links and
// folders are never removed. Answers how many files were removed.
int removeLeftovers(const QString &folder, const QRegularExpression &pattern);

} // namespace platform
