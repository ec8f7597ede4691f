#pragma once
// What the programs tell about the machine and their files: the system's and
// the browser's names for bug reports, the kind, serial and label of the drive
// that holds a path, and a program file's version.
#include <QString>

#include "platform/drives.h"

// The operating system's name ("Debian GNU/Linux 12 (bookworm)"), or "N/A".
QString WindowsVersionName();
// The default web browser's name and version ("Firefox ESR 115.3.1"), its
// numbers in the three arguments; "N/A" and zeros when it cannot be told.
QString IEVersion(int &major, int &minor, int &build);

// The kind of drive that holds `path`: "Removable", "Fixed", "Remote Disk",
// "CD-ROM" or "RAM Disk"; the empty text when the path does not exist.
QString DriveTypeName(const QString &path);
// The same name for a kind of drive; empty for Unknown.
QString DriveTypeName(platform::drives::DriveType type);
// The serial number of the volume that holds `path` as "XXXX-XXXX" (upper-case
// hexadecimal), and its label in `label`; "0000-0000" and an empty label when
// the path does not exist or the volume has none.
QString VolumeSerial(const QString &path, QString &label);

struct VersionInfoRecord {
    QString FullName;
    QString StrucVersion;
    QString FileVersion; // major.minor.revision; "?.?.?" when the file carries no version
    QString ProductVersion;
    QString FileFlags;
    QString FileOS;
    QString FileType;
    QString FileSubType;
};

// The version a program file carries (see platform/version_stamp.h).
VersionInfoRecord GetVersionInfo(const QString &folder, const QString &file);
