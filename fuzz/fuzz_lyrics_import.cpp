// Arbitrary bytes as a lyrics ".TXT" file imported by batch mode, and
// arbitrary file names for it and for the catalogued MP3 files it is paired
// with (names that differ in letter case, that hold "%", "_" or "\", that end
// with the text file's name). Beyond crashes and sanitizer reports it traps
// on broken promises: lyrics given to a file whose name does not match, or
// to more than the first one that does; lyrics written that are not the
// text; a catalogue row not brought up to date; success told for a failure.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "db/adoclass.h"
#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/ado/connection.h"
#include "platform/textcodec.h"
#include "tags/lyrics_import.h"
#include "tags/mp3info.h"
#include "tags/tag_writer.h"

using fuzzing::check;

namespace {

const QString kAdded = QStringLiteral("The lyrics were added correctly.");

ADOclass *g_ADO = nullptr;

QString safeName(const QString &name)
{
    return fuzzing::fileNameOf(name, 160, QStringLiteral("n"));
}

// The characters of a text with their letter case folded, one by one.
QList<uint> folded(const QString &text)
{
    QList<uint> out;
    for (char32_t c : text.toUcs4())
        out << QChar::toCaseFolded(c);
    return out;
}

bool endsWithFolded(const QString &path, const QString &name)
{
    const QList<uint> p = folded(path), n = folded(name);
    return p.size() >= n.size() && p.mid(p.size() - n.size()) == n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QCoreApplication>(argc, argv);
    const QString catalogue = fuzzing::appFolder() + QStringLiteral("/MP3s.mdb");
    QFile::remove(catalogue);
    check(QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), catalogue));
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    g_ADO = new ADOclass;
    SetADOFields(*g_ADO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ADOclass &ADO = *g_ADO;
    fuzzing::Bytes in(data, size);
    ADO.ExecuteSQL(QStringLiteral("DELETE FROM MP3s"), SQLDelete);
    check(ADO.SQLSucceded);
    const QString music = fuzzing::appFolder() + QStringLiteral("/music");
    QDir(music).removeRecursively();

    // The text file: a name, four last characters, the lyrics.
    static const char *const extensions[] = {".txt", ".TXT", ".Txt", "_txt", "%txt", "\\txt", "a.bc"};
    const QString base = safeName(in.text(24));
    const QString txt = fuzzing::appFolder() + QStringLiteral("/texts/") + base
                      + QLatin1String(extensions[in.below(std::size(extensions))]);

    // The catalogued files, some named after the text file.
    QStringList mp3s;
    for (unsigned n = 1 + in.below(4); n > 0; --n) {
        QString name;
        switch (in.below(6)) {
        case 0: name = base; break;
        case 1: name = base.toUpper(); break;
        case 2: name = base.toLower(); break;
        case 3: name = in.text(4) + base; break;
        case 4: {
            // One character of the name as a wildcard or the escape.
            static const char16_t stand[] = {u'_', u'%', u'\\'};
            name = base;
            name[in.below(unsigned(name.size()))] = QChar(stand[in.below(3)]);
            break;
        }
        default: name = in.text(24); break;
        }
        const QString mp3 = music + QStringLiteral("/%1/").arg(mp3s.size()) + safeName(name)
                          + (in.flag() ? QStringLiteral(".mp3") : QStringLiteral(".MP3"));
        check(fuzzing::writeFile(mp3, fuzzing::audioFrames(2)));
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO MP3s (Title, Path) VALUES (?, ?)"), SQLInsert,
                       QVariantList{QStringLiteral("t"), mp3}, QStringLiteral("?"));
        check(ADO.SQLSucceded);
        mp3s << mp3;
    }
    const QByteArray lyrics = in.rest();
    check(fuzzing::writeFile(txt, lyrics));

    fuzzing::NoPlayer player;
    fuzzing::QuietDialogs dialogs;
    TagWriterSetup setup;
    setup.BackUpFiles = false;
    AddLyricsFromTxt(ADO, setup, txt);

    // The first catalogued file whose path ends with the text file's name,
    // less its last four characters, and ".mp3", without regard to case.
    const QString name = txt.left(txt.size() - 4).section(u'/', -1) + QStringLiteral(".mp3");
    qsizetype first = -1;
    for (qsizetype i = 0; i < mp3s.size() && first < 0; ++i)
        if (endsWithFolded(mp3s[i], name))
            first = i;
    for (qsizetype i = 0; i < mp3s.size(); ++i)
        if (i != first)
            check(fuzzing::fileBytes(mp3s[i]) == fuzzing::audioFrames(2));
    check(!dialogs.messages.isEmpty());
    if (first < 0) {
        check(!dialogs.messages.contains(kAdded));
        return 0;
    }
    const QString text = platform::decodeTextFile(lyrics);
    if (dialogs.messages.last() != kAdded) {
        check(fuzzing::fileBytes(mp3s[first]) == fuzzing::audioFrames(2));
        return 0;
    }
    check(dialogs.messages.size() == 1);
    check(ReadMP3Info(mp3s[first], false).V2.Lyrics == text);
    const ado::RecordsetPtr row = ADO.ExecuteSQL(QStringLiteral("SELECT Lyrics FROM MP3s WHERE Path = ?"), SQLSelect,
                                                 mp3s[first], QStringLiteral("?"))
                                      .recordset();
    check(row && !row->Eof() && row->Value(0).toString() == text);
    return 0;
}
