#include "listwright/listing_run.h"

#include <QFileInfo>
#include <memory>

#include "db/adoclass.h"
#include "listwright/briefcase.h"
#include "listwright/frm_formats.h"
#include "listwright/list_document.h"
#include "listwright/list_workbook.h"
#include "listwright/listing_view.h"
#include "listwright/listwright_settings.h"
#include "listwright/staged_files.h"
#include "listwright/text_list.h"
#include "listwright/write_listing.h"
#include "platform/dialogs.h"
#include "shell/app_settings.h"
#include "shell/catalogue_check.h"
#include "shell/maker.h"
#include "shell/paths.h"
#include "shell/write_failure.h"

using namespace listwright;

namespace {

const QString kDefaultName = QStringLiteral("Listwright");
// The user's answers are bounded too: after this many refused names the run
// ends as if cancelled.
constexpr int kMaxNameAnswers = 20;

// Only the two columns the lists show are read: a catalogue's lyrics can
// weigh more than everything else together. The rows go to the lists as they
// are read, never held together; their count, which the progress and the
// workbook's size need first, is asked on its own.
const QString kSelectCatalogue = QStringLiteral("SELECT Artist, Title FROM MP3s ORDER BY Artist, Title");
const QString kSelectSelection = QStringLiteral("SELECT Artist, Title FROM [Lists To Print] ORDER BY Artist, Title");
const QString kCountCatalogue = QStringLiteral("SELECT COUNT(*) FROM MP3s");
const QString kCountSelection = QStringLiteral("SELECT COUNT(*) FROM [Lists To Print]");
const QString kEmptySelection = QStringLiteral("DELETE * FROM [Lists To Print]");

const QString kTextExtension = QStringLiteral(".txt");
const QString kWorkbookExtension = QStringLiteral(".xlsx");
const QString kDocumentExtension = QStringLiteral(".docx");

const QString kTextList = QStringLiteral("The text list");
const QString kWorkbook = QStringLiteral("The workbook");
const QString kDocument = QStringLiteral("The document");

// Which list could not be written and why; a full disk told first.
QString notWritten(const QString &what, const QString &file, const QString &reason)
{
    return WriteFailureMessage(QStringLiteral("%1 %2 could not be written:\n%3").arg(what, file, reason));
}

// Hands the rows of `select` to `pass` one at a time, as SQLite steps them.
// False when the statement failed (ADO tells why); `closed` when the user
// closed the window on the way, which ends the reading there.
bool readInto(ADOclass &ADO, const QString &select, ListingPass &pass, bool &closed)
{
    int artistField = -1, titleField = -1;
    bool named = false;
    return ADO.ReadRows(select, [&](const ado::FieldList &fields, const std::vector<QVariant> &row) {
        if (!named) {
            artistField = fields.IndexOf(QStringLiteral("Artist"));
            titleField = fields.IndexOf(QStringLiteral("Title"));
            named = true;
        }
        const auto cell = [&](int field) {
            return field >= 0 && size_t(field) < row.size() ? row[size_t(field)] : QVariant();
        };
        closed = !pass.row(cell(artistField), cell(titleField));
        return !closed;
    });
}

} // namespace

QString DownloadPage()
{
    return QString(maker::kWebSite) + QStringLiteral("Tunedeck/downloadfiles-index.htm");
}

ListingRun::ListingRun(ADOclass &ADO, ListingView &view, QWidget *window) : ADO(ADO), view_(view), window_(window) {}

bool ListingRun::AskListName(QString &name)
{
    for (int asked = 0; asked < kMaxNameAnswers; ++asked) {
        QString answer;
        if (!platform::dialogs().inputBox(QStringLiteral("FileName:"), kProgram, kDefaultName, &answer))
            return false;
        const qsizetype dot = answer.lastIndexOf(u'.');
        const QString cut = dot >= 0 ? answer.left(dot) : answer;
        const auto dots = [](const QString &t) { return t == u"." || t == u".."; };
        if (answer.contains(u'/') || answer.contains(QChar(u'\0')) || dots(answer) || dots(cut)) {
            platform::MsgBox(QStringLiteral("A list name cannot hold \"/\" or be \".\" or \"..\". "
                                            "Please choose another name."),
                             platform::vbOKOnly | platform::vbExclamation, kProgram);
            continue;
        }
        name = cut.isEmpty() ? kDefaultName : cut;
        return true;
    }
    return false;
}

bool ListingRun::copyToBriefcase(const QString &folder, const QStringList &files, QString &error)
{
    StagedFiles copies;
    for (const QString &file : files)
        if (!copies.stageCopy(file, folder + u'/' + GetFileName(file), error))
            return false;
    return copies.commit(error);
}

int ListingRun::readFailed()
{
    if (ADO.Reason == u"Not ValidDataBase" && !ADO.SQLSucceded) {
        OfferCatalogueDownload(DownloadPage(), platform::vbQuestion);
        return ExitFailed;
    }
    return fail(QStringLiteral("The list could not be retrieved from the database.\n\n") + ADO.Reason);
}

int ListingRun::fail(const QString &message)
{
    platform::MsgBox(message, platform::vbOKOnly | platform::vbCritical, kProgram);
    return ExitFailed;
}

int ListingRun::Run(const QString &commandLine)
{
    QString argument = commandLine;
    QString listName = kDefaultName;
    bool fromSelection = false;
    if (argument == u"ListsToPrint") {
        fromSelection = true;
        argument = QStringLiteral("/auto");
        // Cancel ends the run before anything is read: the selection stays
        // for the next one.
        if (!AskListName(listName))
            return ExitDone;
    }
    if (argument.isEmpty())
        argument = SelectFormat(false, window_);
    else if (argument == u"/auto")
        argument = SelectFormat(true, window_);
    if (argument == u"End")
        return ExitDone;
    // A listing of the catalogue only reads it, so it needs no right to
    // write it; a listing of the selection empties the selection at its end.
    ADO.setReadOnly(!fromSelection);
    return listRows(argument, listName, fromSelection);
}

int ListingRun::listRows(const QString &outputCode, const QString &listName, bool fromSelection)
{
    const bool excel = outputCode == u"/e" || outputCode == u"/a";
    const bool word = outputCode == u"/w" || outputCode == u"/a";

    const SQLResult counted = ADO.ExecuteSQL(fromSelection ? kCountSelection : kCountCatalogue, SQLSelect);
    const bool savePocket = GetFlag(kProgram, kPreferences, kSavePocket, false);
    const ado::RecordsetPtr countRow = counted.recordset();
    if (!countRow || countRow->State() == ado::adStateClosed || countRow->Eof())
        return readFailed();
    const long count = countRow->Value(0).toLongLong();
    if (count == 0)
        return ExitDone; // nothing to list: no file, and the selection stays
    view_.setProgressMaximum(int(count));
    const QString briefcase = savePocket ? BriefcaseFolder() : QString();

    const QString folder = AppFolder() + u'/';
    const QString textFile = folder + listName + kTextExtension;
    const QString workbookFile = folder + listName + kWorkbookExtension;
    const QString documentFile = folder + listName + kDocumentExtension;
    StagedFiles own;
    StagedFiles &staged = staging_ ? *staging_ : own;
    struct Cleanup {
        StagedFiles &files;
        ~Cleanup() { files.discard(); }
    } cleanup{staged};
    QString error;

    std::unique_ptr<ListWorkbook> workbook;
    if (excel) {
        const QString temporary = staged.stage(workbookFile, error);
        workbook = std::make_unique<ListWorkbook>();
        if (temporary.isEmpty() || !workbook->Build(count, temporary, view_))
            return fail(notWritten(kWorkbook, workbookFile, temporary.isEmpty() ? error : workbook->error()));
    }
    std::unique_ptr<ListDocument> document;
    QString documentTemporary;
    if (word) {
        documentTemporary = staged.stage(documentFile, error);
        if (documentTemporary.isEmpty())
            return fail(notWritten(kDocument, documentFile, error));
        document = std::make_unique<ListDocument>(QFileInfo(documentTemporary).absolutePath());
        document->Build(view_.logo(), view_);
    }
    const QString textTemporary = staged.stage(textFile, error);
    if (textTemporary.isEmpty())
        return fail(notWritten(kTextList, textFile, error));
    TextList text(textTemporary);
    if (text.failed())
        return fail(notWritten(kTextList, textFile, text.error()));

    view_.setProgressMaximum(int(count));
    view_.setProgressValue(0);
    view_.setCaption(QStringLiteral("Listing"));
    view_.SetProgress(QStringLiteral("Listing..."), false);
    std::vector<ListingOutput *> outputs{&text};
    if (workbook)
        outputs.push_back(workbook.get());
    if (document)
        outputs.push_back(document.get());
    std::vector<IndexEntry> index;
    ListingPass pass(index, outputs, view_, count);
    bool closed = false;
    const bool read = readInto(ADO, fromSelection ? kSelectSelection : kSelectCatalogue, pass, closed);
    if (!read)
        return readFailed(); // what was written so far is dropped with the staged files
    if (closed)
        return ExitFailed; // the window was closed: nothing is kept
    if (!text.finish())
        return fail(notWritten(kTextList, textFile, text.error()));
    if (document)
        document->WriteIndex(index, view_);
    if (workbook && !workbook->Finish())
        return fail(notWritten(kWorkbook, workbookFile, workbook->error()));
    if (document && !document->Finish(documentTemporary))
        return fail(notWritten(kDocument, documentFile, document->error()));
    if (view_.stopped())
        return ExitFailed;
    if (!staged.commit(error))
        return fail(WriteFailureMessage(QStringLiteral("The lists could not be put in place:\n%1").arg(error)));

    if (!briefcase.isEmpty()) {
        QStringList written{textFile};
        if (excel)
            written << workbookFile;
        if (word)
            written << documentFile;
        if (!copyToBriefcase(briefcase, written, error))
            return fail(WriteFailureMessage(
                QStringLiteral("The lists could not be copied to the synchronization folder %1:\n%2").arg(briefcase, error)));
    }

    if (fromSelection) {
        ADO.ExecuteSQL(kEmptySelection, SQLDetect);
        if (!ADO.SQLSucceded)
            return fail(QStringLiteral("The lists are written, but the selection to print could not be emptied:\n%1")
                            .arg(ADO.Reason));
    }
    return ExitDone;
}
