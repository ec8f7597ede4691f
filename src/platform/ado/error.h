#pragma once
// What a failed operation of the database layer reports: ADO's error number
// and the provider's description. A default Error is no error.
#include <QString>

namespace ado {

// The numbers the callers tell apart. The provider's general failure is the
// one a missing or damaged database file gives.
inline constexpr long kGeneralFailure = long(int(0x80004005));       // E_FAIL
inline constexpr long kProviderNotFound = long(int(0x800A0E7A));     // 3706
inline constexpr long kObjectOpen = long(int(0x800A0E79));           // 3705
inline constexpr long kObjectClosed = long(int(0x800A0E78));         // 3704
inline constexpr long kErrorsInCommand = long(int(0x80040E14));      // DB_E_ERRORSINCOMMAND
inline constexpr long kParameterMissing = long(int(0x80040E10));     // DB_E_PARAMNOTOPTIONAL
inline constexpr long kNoSuchQuery = long(int(0x80040E37));          // DB_E_NOTABLE
// A database file that is sound but cannot be used now: another program holds
// it longer than the busy timeout, or this user may not write it or its
// folder. Never the general failure, which callers take for a damaged file.
inline constexpr long kFileInUse = long(int(0x800A0BE5));            // 3045
inline constexpr long kReadOnly = long(int(0x800A0BD3));             // 3027
// A database file that is sound but cannot be opened while its disk is full.
inline constexpr long kDiskFull = long(int(0x800A0C6F));             // 3183
// A database file that cannot be read or opened for a fault of the disk or
// the system, or that this user may not read: no sign of damage.
inline constexpr long kDiskError = long(int(0x800A0BE3));            // 3043
inline constexpr long kNoPermission = long(int(0x800A0BEB));         // 3051

struct Error {
    long Number = 0;
    QString Description;

    explicit operator bool() const { return Number != 0; }
};

} // namespace ado
