#pragma once
// The version a program carries inside its executable, as Windows programs
// carried a version resource. The build links stamp/version_stamp.cpp into
// every program; it holds one marked text:
//   TUNEKIT-VERSION-INFO:struc=1.0;file=1.6.0.31;product=1.6.0.31;flags=0;os=0;type=1;subtype=0;
// whose numbers are those of a fixed file information record.
#include <QString>
#include <array>
#include <optional>

namespace platform {

struct VersionStamp {
    std::array<quint16, 2> struc{};   // version of the record: major, minor
    std::array<quint16, 4> file{};    // file version, four 16-bit words
    std::array<quint16, 4> product{}; // product version, four 16-bit words
    quint32 flags = 0;
    quint32 os = 0;
    quint32 type = 0;
    quint32 subtype = 0;
};

// The stamp inside `file`; nullopt when the file cannot be read or carries none.
std::optional<VersionStamp> readVersionStamp(const QString &file);
// The stamp's fields from the text after the marker (up to its closing NUL).
std::optional<VersionStamp> parseVersionStamp(const QByteArray &fields);

} // namespace platform
