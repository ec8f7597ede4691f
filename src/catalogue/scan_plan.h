#pragma once
// What a scan of the MP3 folder will read, found before it reads anything, so
// that its progress has a maximum: every folder of the tree in scan order (a
// folder, then each of its sub-folders and everything under it, sub-folders
// by name), each with its MP3 files by name.
//
// A folder is visited once however many links lead to it, so a link back up
// the tree is no loop; a folder that cannot be read is passed over and named.
// Names beginning with "." are hidden on this system, as the hidden files
// were to the file lists the scan was written for: the folders the desktop
// keeps there (a disk's trash, a mac's "._" shadow files) are no music.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "catalogue/left_out.h"

struct ScanFolder {
    QString Path;      // as walked (through links), without a "/" at its end but the root's
    QStringList Files; // names of the MP3 files, by name
    quint64 Device = 0;         // the device that holds the folder
    QSet<QString> LinkedFiles;  // files that may lie on another device
};

struct ScanPlan {
    std::vector<ScanFolder> Folders;
    qint64 FileCount = 0;
    // Each folder that could not be read, and why, in walk order.
    QList<LeftOutEntry> Failures;
};

// Whether `name` is an MP3 file's name: it ends in ".mp3", in any letter case.
bool IsMP3FileName(const QString &name);
// `folder` and `name` joined by one "/".
QString JoinPath(const QString &folder, const QString &name);
// The form a scanned folder is named in: without "/" at its end, but the root.
QString ScannedFolderName(const QString &folder);

// Walks the tree under `root`. `tick` is called after each folder, so the
// caller can let its window's events run.
ScanPlan PlanScan(const QString &root, const std::function<void()> &tick = {});
