#pragma once
// What the scan's tests build: MP3 files with both tags, one or none, a
// music folder tree of them and the report's expected bytes.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include "catalogue/integrity_report.h"
#include "shell/maker.h"
#include "support/mp3_builder.h"
#include "support/temp_home.h"

namespace scan_fixture {

const QDateTime kWhen(QDate(2003, 3, 7), QTime(14, 5, 9));
// kWhen as the report writes it in the English (United Kingdom) locale the tests set.
inline constexpr char kWhenText[] = "07/03/2003 14:05:09";

enum class Tags { Both, V1Only, V2Only, None };

inline QByteArray mp3Bytes(const QString &title, Tags tags)
{
    using namespace testing_support;
    QByteArray bytes;
    if (tags == Tags::Both || tags == Tags::V2Only)
        bytes += ID3v2TagBuilder(3).text("TIT2", title).text("TPE1", QStringLiteral("Band")).bytes();
    bytes += mpegFrames(mpegHeader(), 417, 3);
    if (tags == Tags::Both || tags == Tags::V1Only)
        bytes += id3v1Block({.title = title.toLatin1(), .artist = "Band"});
    return bytes;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline QByteArray reportHeader()
{
    return "   This file was created with Tunedeck (By Corvane)\r\n\r\n"
           "   If you have any suggestion, comment, bug report, or whatever,\r\n"
           "you can send me an email to " +
           QByteArray(maker::kSupportAddress.data(), maker::kSupportAddress.size()) + "\r\n" + QByteArray(71, '-') +
           "\r\n\r\n\r\n";
}

inline QByteArray reportRecord(const QString &path, const QString &message)
{
    return "  " + path.toUtf8() + "\r\n  " + message.toUtf8() + "\r\n\r\n";
}

// The date of reports in a known form while it lives.
class EnglishDates {
public:
    EnglishDates() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~EnglishDates() { QLocale::setDefault(QLocale::system()); }
};

} // namespace scan_fixture
