// Reportscope's information pane: the row's text and its problem, or the
// count and texts of several rows. The pane's parts and their fitting are the
// catalogue's pane (web_pane.h); what they say is Reportscope's own.
#include <QLabel>
#include <QScrollBar>

#include "catalogue/ui/web_pane.h"
#include "reportscope/frmmain.h"
#include "shell/translation.h"

namespace reportscope {
namespace {

const QString kSelected = QStringLiteral("s selected.");

QString selectedWord()
{
    return GetTranslation(QStringLiteral("Status"), QStringLiteral("PluralSelected"), kSelected);
}

// What follows the kind of the selected rows: the built-in phrase makes the
// English plural ("tags" + "s selected."); a language file's phrase (shared
// with Tunedeck, which puts a blank before it) is a word of its own.
QString afterKind(const QString &selected)
{
    return selected == kSelected ? selected : u' ' + selected;
}

} // namespace

void ShowWebInfo(const platform::KeyedListView &TargetList, frmMain &PaneWindow)
{
    WebPane &pane = *PaneWindow.pane;
    const int row = TargetList.selectedRow();
    const bool refreshing = pane.ShowSelectedItems.isActive();
    const bool show = !refreshing && row >= 0;
    pane.WebItemName->setText(show ? TargetList.rows().rowText(row) : QString());
    pane.WebItemType->setText(show ? GetItemTypeName(TargetList.rows().rowKey(row)) : QString());
    pane.WebToolTip->setVisible(!pane.WebToolTip->text().isEmpty());
    if (!pane.lblInfo->text().contains(selectedWord(), Qt::CaseInsensitive))
        pane.lblInfo->setText(row >= 0 ? RowInformation(TargetList, row, {QStringLiteral("Example")}) : QString());
    if (refreshing)
        pane.lblInfo->clear();
    pane.ArrangeWebPane();
}

void ShowSelectionInfo(const platform::KeyedListView &TargetList, frmMain &PaneWindow)
{
    WebPane &pane = *PaneWindow.pane;
    pane.ShowSelectedItems.stop();
    const QList<int> rows = TargetList.selectedRows();
    if (rows.size() == 1) {
        ShowWebInfo(TargetList, PaneWindow);
        return;
    }
    if (rows.isEmpty()) {
        // Nothing selected: the pane names no file, not even the ones a
        // summary named before.
        ClearSelectionInfo(PaneWindow);
        return;
    }
    QString names;
    QString info = QStringLiteral("\n");
    QString kind;
    for (int row : rows) {
        const QString text = TargetList.rows().rowText(row);
        if (!text.isEmpty())
            names += text + u'\n';
        info += text + u'\n';
        kind = GetItemTypeName(TargetList.rows().rowKey(row)).toLower();
    }
    pane.WebToolTip->hide();
    pane.WebItemType->setText(QString::number(rows.size()) + u' ' + kind + afterKind(selectedWord())
                              + QStringLiteral("\n\n") + names);
    pane.lblInfo->setText(info);
    pane.ArrangeWebPane();
    pane.WebItemName->clear();
}

void ClearSelectionInfo(frmMain &PaneWindow)
{
    WebPane &pane = *PaneWindow.pane;
    pane.ShowSelectedItems.stop();
    pane.WebItemName->clear();
    pane.WebItemType->clear();
    pane.lblInfo->clear();
    pane.ArrangeWebPane();
}

void ShowWebPane(bool Visible, frmMain &PaneWindow)
{
    PaneWindow.pane->ShowWebPane(Visible);
    PaneWindow.ReDrawForm();
}

} // namespace reportscope
