// "Create tags from filename": the selected files given the tag they lack
// from their names, the report rewritten without those done as the run goes,
// and the report read again.
#include <QAction>
#include <QLabel>

#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "reportscope/frmmain.h"
#include "reportscope/tag_mask.h"
#include "reportscope/tags_from_names.h"
#include "reportscope/viewer.h"

namespace reportscope {

void frmMain::setRunActive(bool on)
{
    runActive_ = on;
    for (QAction *command : {submnuOpen, submnuSetTasksMask, submnuCreateTagsFromName})
        command->setEnabled(!on);
}

void frmMain::submnuCreateTagsFromName_Click()
{
    if (runActive_)
        return;
    // The whole mask is checked before any file is read.
    if (const std::optional<QString> problem = MaskProblem(Mask)) {
        platform::MsgBox(*problem);
        return;
    }
    const QStringList elements = MaskElements(Mask);
    QStringList selected;
    for (int row : LV->selectedRows())
        selected.append(LV->rows().rowText(row));
    if (selected.isEmpty())
        return;

    TagWriterSetup setup;
    setup.BackUpFiles = viewer_.BackUpFiles;
    setup.UpdateDBAfterEditing = viewer_.UpdateDBAfterEditing;
    setup.Clock = viewer_.Clock;
    setup.TellFailures = false; // all of them in one message at the end

    setRunActive(true);
    stopRun_ = false;
    QLabel *status = Panel(QStringLiteral("PlayingStatus"));
    const QString total = QString::number(selected.size());
    NameRunHooks hooks;
    hooks.removeRecords = [this](const QSet<QString> &files) { return UpdateIntegrity(files); };
    // A close asked for while files are on their way ends the run once the
    // files read so far are written.
    hooks.before = [&](qsizetype i) {
        if (stopRun_)
            return false;
        status->setText(QString::number(i) + u'/' + total);
        platform::yieldEvents();
        return true;
    };
    hooks.after = [&](qsizetype i) { status->setText(QString::number(i + 1) + u'/' + total); };
    QList<NameOutcome> outcomes;
    {
        platform::BusyCursor busy;
        outcomes = TagFilesFromNames(viewer_.ADO, setup, elements, selected, hooks);
    }
    setRunActive(false);
    const QString problems = RunProblemsMessage(outcomes);
    if (closeAfterRun_) {
        if (!problems.isEmpty())
            platform::MsgBox(problems);
        close();
        return;
    }
    if (!ReportFile.isEmpty()) {
        QString report = ReportFile;
        OpenFile(report);
    }
    if (!problems.isEmpty())
        platform::MsgBox(problems);
}

} // namespace reportscope
