// "Create tags from filename": the selected files given the tag they lack
// from their names, the report rewritten once without those written, and the
// report read again.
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
    setup.TellFailures = false; // all of them in one message at the end

    setRunActive(true);
    stopRun_ = false;
    QLabel *status = Panel(QStringLiteral("PlayingStatus"));
    QList<NameOutcome> outcomes;
    QSet<QString> written;
    {
        platform::BusyCursor busy;
        const QString total = QString::number(selected.size());
        for (qsizetype i = 0; i < selected.size() && !stopRun_; ++i) {
            status->setText(QString::number(i) + u'/' + total);
            platform::yieldEvents();
            const NameOutcome outcome = CreateTagsFromName(viewer_.ADO, setup, elements, selected[i]);
            if (outcome.Outcome == NameOutcome::Written)
                written.insert(outcome.Path);
            outcomes.append(outcome);
            status->setText(QString::number(i + 1) + u'/' + total);
        }
        // One rewrite of the report for the whole run.
        if (!written.isEmpty())
            UpdateIntegrity(written);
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
