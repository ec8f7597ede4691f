/*
 * Carries out the commands on the CD row selected in the list, whose key also names the CD's node
 * in the tree. Each command gets the CD's ID from that key and does nothing when the selected row
 * is no CD. Renaming and deleting change the database first; only when that succeeded is the
 * scan's cache invalidated and the list and tree altered, so a failed statement leaves the views
 * as they were.
 */
#include "catalogue/ui/cd_commands.h"

#include "catalogue/list_generator.h"
#include "catalogue/node_keys.h"
#include "catalogue/tree_builder.h"
#include "catalogue/ui/activation.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/translation.h"
#include "tags/catalogue_row.h"

namespace {

const QString kTitle = QStringLiteral("Title");

QString messageText(const char *key, const char *english)
{
    return GetTranslation(QStringLiteral("Messages"), QLatin1String(key), QLatin1String(english));
}

void tellFailure(const char *key, const char *english, const QString &reason)
{
    platform::MsgBox(messageText(key, english) + QStringLiteral("\n\n") + reason,
                     platform::vbOKOnly | platform::vbExclamation);
}

} // namespace

std::optional<qint32> CDOfRowKey(const QString &key)
{
    if (key.size() < 2 || key.front() != kCDPrefix)
        return std::nullopt;
    const QStringView digits = QStringView(key).mid(1);
    // toInt would also take a sign, so each character is checked first: "(12" gives 12, while
    // "(-3" gives nothing.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits alone can still be too large: "(2147483648" is one more than a qint32 holds, so ok
    // turns false and there is no ID.
    bool ok = false;
    const qint32 id = digits.toInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

CDCommands::CDCommands(ADOclass &ado, platform::KeyedTreeView &tree, platform::KeyedListView &list,
                       Activation &activation, CDLabelCollection &labels)
    : ado_(ado), TV(tree), LV(list), activation_(activation), labels_(labels)
{
}

std::optional<qint32> CDCommands::selectedCD(int *row) const
{
    const int selected = LV.selectedRow();
    if (selected < 0)
        return std::nullopt;
    // Filled in before the key is examined, so it may name a row that is no CD; callers must go by
    // the returned ID.
    if (row)
        *row = selected;
    return CDOfRowKey(LV.rows().rowKey(selected));
}

void CDCommands::cdRowsChanged()
{
    // The cache is optional and stays null until setCDCache gives one.
    if (cache_)
        cache_->Invalidate();
}

void CDCommands::ShowCD()
{
    int row = -1;
    if (!selectedCD(&row))
        return;
    const QString key = LV.rows().rowKey(row);
    // The list row's key is looked up in the tree as it stands; the click is carried out only when
    // the tree could select that node.
    if (TV.selectNode(key))
        activation_.TV_NodeClick(key);
}

void CDCommands::ListFile()
{
    const std::optional<qint32> id = selectedCD();
    if (!id)
        return;
    // The ID travels as the value for the question mark and is not written into the SQL text.
    SendToListGenerator(ado_, ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE Disk_Label = ?\rORDER BY [Artist], [Title]"),
                                        {*id}});
}

void CDCommands::RenameCD()
{
    int row = -1;
    const std::optional<qint32> id = selectedCD(&row);
    if (!id)
        return;
    const QString key = LV.rows().rowKey(row);
    const QString old = LV.rows().cell(row, kTitle).value_or(QString());
    QString answer;
    // Cancelling, an empty answer or a name that differs only in letter case ends here, so "ROCK"
    // for "Rock" writes nothing.
    if (!platform::dialogs().inputBox(messageText("TypeTheNewNameForTheCD", "Type the new name for the CD"),
                                      messageText("CDsName", "CD's Name"), old, &answer)
        || answer.isEmpty() || answer.toUpper() == old.toUpper())
        return;
    ado_.ExecuteSQL(QStringLiteral("UPDATE CDs SET CDDescription = ? WHERE ID = ?"), SQLUpdate,
                    QVariantList{answer, *id}, QStringLiteral("?"));
    if (!ado_.SQLSucceded) {
        tellFailure("CDNotRenamed", "The CD could not be renamed.", ado_.Reason);
        return;
    }
    cdRowsChanged();
    labels_.insert(*id, answer);
    // The row is found again: the input box let the window answer meanwhile.
    LV.rows().setCell(LV.rows().findRow(key), kTitle, answer);
    TV.nodes().setText(key, answer);
}

void CDCommands::DeleteCD()
{
    int row = -1;
    const std::optional<qint32> id = selectedCD(&row);
    if (!id)
        return;
    const QString key = LV.rows().rowKey(row);
    // The second button, No, is the default, so pressing Enter at once keeps the CD.
    if (platform::MsgBox(messageText("AreYouSureWannaDeleteCD", "Are you sure you want to delete the CD from the database?"),
                         platform::vbYesNo | platform::vbDefaultButton2)
        != platform::vbYes)
        return;
    // The CD's files and its row go together or not at all.
    bool done = ado_.BeginTrans();
    // The files are deleted before the CD's own row, and the second statement runs only if the
    // first succeeded. The deletion counts as done only once the commit has succeeded too.
    if (done) {
        ado_.ExecuteSQL(QStringLiteral("DELETE * FROM MP3s WHERE Disk_Label = ?"), SQLDetect, QVariantList{*id},
                        QStringLiteral("?"));
        if (ado_.SQLSucceded)
            ado_.ExecuteSQL(QStringLiteral("DELETE * FROM CDs WHERE ID = ?"), SQLDetect, QVariantList{*id},
                            QStringLiteral("?"));
        done = ado_.SQLSucceded && ado_.CommitTrans();
    }
    if (!done) {
        // Copied before the rollback, which works on the same database object and could change its
        // reason.
        const QString reason = ado_.Reason;
        // When the transaction could not be started there is nothing to roll back.
        if (ado_.InTransaction())
            ado_.RollBackTrans();
        tellFailure("CDNotDeleted", "The CD could not be deleted from the database.", reason);
        return;
    }
    cdRowsChanged();
    // The row is found again: the message box let the window answer meanwhile.
    LV.rows().removeRow(LV.rows().findRow(key));
    TV.nodes().remove(key);
}
