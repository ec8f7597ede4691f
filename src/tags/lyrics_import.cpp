#include "tags/lyrics_import.h"

#include <QFile>
#include <QVariantList>

#include "db/adoclass.h"
#include "db/likepattern.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/files.h"
#include "platform/textcodec.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "tags/tag_writer.h"
#include "tags/tag_writing.h"

namespace {

void showStep(const TagWriterSetup &setup, const char *key, const char *english)
{
    SetProgressText(setup.Progress,
                    GetTranslation(QStringLiteral("Progress"), QLatin1String(key), QLatin1String(english)));
}

void tell(const QString &text)
{
    platform::MsgBox(text, platform::vbOKOnly);
}

const QString kNotAdded = QStringLiteral("The lyrics couldn't be added.");

} // namespace

void AddLyricsFromTxt(ADOclass &ADO, const TagWriterSetup &setup, const QString &Path)
{
    showStep(setup, "AnalizingFile", "Analizing file");
    const QString name = GetFileName(Path.left(Path.size() - 4) + QStringLiteral(".mp3"));
    // The name is matched as it is (its "%" and "_" are no wildcards) and,
    // unlike a path, without regard to case: it pairs two files by name, it
    // does not name one. Hence LIKE here rather than SEL_ByPath, which
    // matches paths with case.
    const SQLResult found = ADO.ExecuteSQL(QStringLiteral("SELECT *\rFROM MP3s\rWHERE Path LIKE ?") + kLikeEscapeClause,
                                           SQLSelect, QStringLiteral("%") + EscapeLike(name), QStringLiteral("?"));
    platform::yieldEvents();
    const ado::RecordsetPtr rows = found.recordset();
    if (!ADO.SQLSucceded || !rows) {
        tell(ADO.Reason);
        tell(kNotAdded);
        return;
    }
    if (rows->Eof()) {
        tell(QStringLiteral("The MP3 with similar name could not be found on the database.\r"
                            "Check the name of the TXT and be sure that the name of \r"
                            "the file that exist on the database are the same and retry"));
        return;
    }

    showStep(setup, "ReadingMP3Information", "Reading the MP3 Information");
    const QString mp3 = rows->Value(QStringLiteral("Path")).toString();
    const TagRead read = ReadMP3Info(mp3, false);

    showStep(setup, "ReadingLyricsFromTXT", "Reading the lyrics from the TXT");
    QFile text(Path);
    QByteArray bytes;
    QString why;
    if (platform::openRegularFile(text, &why))
        bytes = text.readAll();
    if (!text.isOpen() || text.error() != QFileDevice::NoError) {
        tell(QStringLiteral("'%1' could not be read (%2).").arg(Path, text.isOpen() ? text.errorString() : why));
        tell(kNotAdded);
        return;
    }
    text.close();

    // A NUL ends a text in a tag: of a file that holds one (UTF-16 without
    // its mark, a program) all that follows would be lost.
    const platform::DecodedTextFile decoded = platform::decodeTextFileAs(bytes);
    if (decoded.binary) {
        tell(QStringLiteral("'%1' is not a text file: it holds NUL characters.").arg(Path));
        tell(kNotAdded);
        return;
    }

    ID3v1Info v1 = read.V1;
    ID3v2Info v2 = read.V2;
    v2.Lyrics = decoded.text;
    platform::yieldEvents();
    // A catalogue row not brought up to date after the file was written is
    // told, as the tag editor tells it.
    const WriteResult result = TagWriting(ADO, [&setup] { return setup; }).Write(v1, v2, read.V2, read, mp3, true, true);
    tell(result.Outcome == WriteOutcome::Written ? QStringLiteral("The lyrics were added correctly.") : kNotAdded);
}
