// The report window's tree and list: the problems and the files under them,
// the report read into them and rewritten without the files repaired.
#include <QDateTime>
#include <QLabel>

#include "catalogue/integrity_report.h"
#include "catalogue/ui/web_pane.h"
#include "platform/dialogs.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/write_failure.h"

namespace reportscope {
namespace {

// The key of the tree's root. LoadTreeView hangs the three problem nodes under it, so a changed
// key must change for them as well.
const QString kRoot = QStringLiteral("Integrity");
// The prefix of every file node's key, whatever its problem.
const QString kFileNodePrefix = QStringLiteral("ID3v1");
// The picture key of the list rows and the pane. ReportscopeProgram::Main stores the picture under
// the extension without its dot and in capitals, so .mp3 becomes MP3, and the two must agree.
const QString kMP3 = QStringLiteral("MP3");

// The enum's number is the last character of the key, so the values of ReportProblem must fit the
// keys ID3v0, ID3v1 and ID3v2 that LoadTreeView adds. OpenFile uses the result as the parent of a
// file node.
QString problemKey(ReportProblem problem)
{
    return QStringLiteral("ID3v") + QString::number(int(problem));
}

} // namespace

// Only the first five characters decide, so a longer key is named by its beginning: ID3v27 gives
// the ID3v2 text. The root's key, or one shorter than five characters, gives an empty text.
QString GetItemTypeName(const QString &Key, bool Plural)
{
    Q_UNUSED(Plural);
    const QString kind = Key.left(5);
    if (kind == QLatin1String("ID3v1"))
        return QStringLiteral("ID3v1 not found");
    if (kind == QLatin1String("ID3v2"))
        return QStringLiteral("ID3v2 Not found");
    if (kind == QLatin1String("ID3v0"))
        return QStringLiteral("No ID3 tags");
    return {};
}

// An empty key empties the tree and builds it from the root; any other key leaves the nodes there
// and only offers the problems again. The file nodes go with the clearing, so OpenFile calls this
// before it adds its own.
void frmMain::LoadTreeView(const QString &Key)
{
    platform::KeyedTreeModel &nodes = TV->nodes();
    platform::KeyedTreeModel::Batch batch(nodes);
    if (Key.isEmpty()) {
        nodes.clear();
        nodes.add({}, kRoot, QStringLiteral("Integrity Report"), QStringLiteral("closed"), QStringLiteral("open"));
        nodes.setExpanded(kRoot, true);
    }
    // A second call with a key finds the problems there: the tree refuses them.
    nodes.add(kRoot, QStringLiteral("ID3v1"), QStringLiteral("ID3v1 not found"), QStringLiteral("closed"),
              QStringLiteral("open"));
    nodes.add(kRoot, QStringLiteral("ID3v2"), QStringLiteral("ID3v2 not found"), QStringLiteral("closed"),
              QStringLiteral("open"));
    nodes.add(kRoot, QStringLiteral("ID3v0"), QStringLiteral("No ID3 tags"), QStringLiteral("closed"),
              QStringLiteral("open"));
}

// Lists the files under the selected tree node. TV_Expand and TV_Collapse leave a flag behind, and
// the next tree click uses it up here, so that opening or closing a branch does not replace the
// rows shown.
void frmMain::ItemClick(Clicked Obj)
{
    if (Obj == Clicked::Tree) {
        const platform::TreeNode *node = TV->selectedNode();
        if (!node)
            return;
        // The click that collapsed or expanded a node lists nothing.
        if (nodeCollapsed_ && !node->children.empty() && !node->expanded) {
            nodeCollapsed_ = false;
            return;
        }
        // A collapse flag that did not fit the selected node is dropped here, or it would swallow
        // some later click. This happens when the branch that was closed is not the selected one.
        nodeCollapsed_ = false;
        if (nodeExpanded_) {
            nodeExpanded_ = false;
            return;
        }
        // A path without a separator belongs to a node with no parent.
        if (!TV->nodes().fullPath(node).contains(platform::KeyedTreeModel::kPathSeparator))
            return; // the root: the list keeps its rows
    } else if (LV->selectedRow() < 0) {
        return;
    }
    // The editor's list is the mask: a click in its tree or list leaves it be.
    if (extraForm_)
        return;

    const QString key = Obj == Clicked::Tree ? TV->selectedKey() : QString();
    {
        // The block ends the fill before the header and the pane are brought up to date below.
        platform::KeyedListView::Fill fill(*LV);
        LV->rows().clear();
        if (Obj == Clicked::Tree) {
            const platform::KeyedTreeModel &nodes = TV->nodes();
            // A row's key is the selected node's key and the child's index, not the child's own
            // key: under ID3v2 the child with index 7 becomes row ID3v27, though its node key
            // begins with ID3v1. A file node has no children, so selecting one leaves the list
            // empty.
            const platform::TreeNode *selected = nodes.node(key);
            // In the order the nodes were added, which is the report's.
            for (const platform::TreeNode *child : selected->children)
                LV->rows().addRow(key + QString::number(child->index), child->text.trimmed(), kMP3);
        }
        LV->setColumns({{QStringLiteral("File"), QStringLiteral("MP3"), 6500}});
    }
    LV->setHeaderHidden(false);
    ClearSelectionInfo(*this);
    if (Obj == Clicked::Tree)
        pane->setFolderCaption(TV->selectedNode()->text);
    pane->setIcon(kMP3);
    LoadOtherImages(true);
}

void frmMain::TV_NodeClick(const QString &key)
{
    Q_UNUSED(key);
    ItemClick(Clicked::Tree);
}

void frmMain::TV_Click()
{
    ItemClick(Clicked::Tree);
}

// The node opened becomes the selected one, but the flag makes the next tree click return early,
// so the list keeps its rows until the click after that.
void frmMain::TV_Expand(const QString &key)
{
    TV->selectNode(key);
    nodeExpanded_ = true;
}

// The selection is left alone here. ItemClick heeds the flag only when the selected node itself
// has children and is closed.
void frmMain::TV_Collapse(const QString &key)
{
    Q_UNUSED(key);
    nodeCollapsed_ = true;
}

void frmMain::LV_Click()
{
    ShowWebPane(true, *this);
    pane->scheduleSelectionInfo();
}

void frmMain::LV_DblClick()
{
    ItemClick(Clicked::List);
}

// The row under the pointer is selected alone before the menu, so that the selection is the row
// pointed at; a click below the rows clears the selection instead.
void frmMain::LV_RightButtonDown(const QPoint &viewportPos)
{
    const int row = LV->rowAt(viewportPos);
    if (row < 0) {
        LV->clearSelection();
        return;
    }
    LV->selectOnly(row);
    if (LV->rows().rowKey(row).startsWith(u'f'))
        ShowPop();
}

void frmMain::submnuSelectAll_Click()
{
    LV->selectAllRows();
    // The pane counts what is selected now.
    ShowSelectionInfo(*LV, *this);
}

// Everything that can refuse the report comes before the tree is emptied: a missing, unreadable or
// unsigned file leaves the former report in the window and in ReportFile.
void frmMain::OpenFile(QString &File)
{
    // This changes the caller's own string, so the caller gets the path back without its quotes.
    File.remove(u'"');
    ReportContents report;
    QString why;
    switch (ReadReportFile(File, &report, &why)) {
    case ReportFileStatus::Read:
        break;
    case ReportFileStatus::Missing:
        platform::MsgBox(ReportscopeText("ReportNotFound", "The report \"$File$\" is not there.").replace(QStringLiteral("$File$"), File));
        return;
    case ReportFileStatus::Unreadable:
        platform::MsgBox(ReportscopeText("ReportNotRead", "The report \"$File$\" could not be read:")
                             .replace(QStringLiteral("$File$"), File)
                         + u' ' + why);
        return;
    }
    if (!report.Signed) {
        platform::MsgBox(QStringLiteral("The file is corrupted"));
        return;
    }

    // The problem nodes must stand before the records are read in, since each file node names one
    // of them as its parent.
    LoadTreeView(QString());
    LV->rows().clear();
    ClearSelectionInfo(*this);
    {
        platform::KeyedTreeModel &nodes = TV->nodes();
        platform::KeyedTreeModel::Batch batch(nodes);
        // The four more are the root and the three problems.
        nodes.reserve(qint32(report.Records.size()) + 4);
        // Numbered as the report is read: one for each blank line passed over
        // and one for each record, so keys stay unique in one reading.
        qint64 number = 1;
        for (const ReportRecord &record : std::as_const(report.Records)) {
            // With no blank line before the first record and two before the second, the keys are
            // ID3v11 and ID3v14: 1, then 2 after the first record, then 4. A record without a
            // known problem gets no node but still takes its number.
            number += record.BlankLinesBefore;
            if (const auto problem = RecordProblem(record.MessageLine))
                nodes.add(problemKey(*problem), kFileNodePrefix + QString::number(number), record.PathLine);
            ++number;
        }
    }
    // Set only once the tree shows this report, because UpdateIntegrity rewrites the file named
    // here.
    ReportFile = File;
    qCInfo(lcReportscope).noquote() << "Opened the report" << File;
    if (report.EndedInsideRecord)
        platform::MsgBox(QStringLiteral("The are no MP3 file with \"problems\" in this report."));
    else if (!report.Complete())
        platform::MsgBox(ReportscopeText("ReportIncomplete",
                              "The report \"$File$\" ends before its last line: it may be incomplete. The files it "
                              "names up to there are shown.")
                             .replace(QStringLiteral("$File$"), File));
}

// Rewrites the report on disk only; the tree and the list are not reloaded here. False without a
// message means that no report is open, false after a message that the rewrite failed.
bool frmMain::UpdateIntegrity(const QSet<QString> &Files)
{
    if (ReportFile.isEmpty())
        return false;
    QString why;
    if (RemoveReportRecords(ReportFile, Files, QDateTime::currentDateTime(), &why))
        return true;
    platform::MsgBox(WriteFailureMessage(
        ReportscopeText("ReportNotSaved", "The report could not be saved; it keeps the files written.") + u'\n' + why));
    return false;
}

void frmMain::submnuOpen_Click()
{
    platform::FileRequest request;
    request.filter = QStringLiteral("Tunedeck Integrity Report (*.xkp)|*.xkp|"
                                    "Tunedeck Integrity Report (prev. versions) (*.txt)|*.txt");
    request.title = QStringLiteral("Select the file to view");
    request.initialDir = AppFolder();
    const QStringList chosen = platform::dialogs().openFiles(request);
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return;
    // OpenFile takes a string it may change, so it gets a copy of its own.
    QString file = chosen.front();
    OpenFile(file);
}

} // namespace reportscope
