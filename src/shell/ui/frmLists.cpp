/*
 * Shows the names from a database table in a modal list and lets the user take them out one at a
 * time. RemoveEm refills the list on every call and then blocks until the dialog closes. The
 * dialog only reads the table: for a removal it emits RemovePlayList, and it updates its own list
 * when the receiver reports success.
 */
#include "shell/ui/frmLists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/adoclass.h"
#include "platform/ado/textrules.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "shell/translation.h"

frmLists::frmLists(ADOclass &ado, QWidget *parent) : QDialog(parent), ado_(ado)
{
    setObjectName(QStringLiteral("frmLists"));
    platform::MakeFixedDialog(*this);
    const auto text = [](const char *key, const char *english) {
        return GetTranslation(QStringLiteral("PlayLists"), QLatin1String(key), QLatin1String(english));
    };
    setWindowTitle(text("PlayLists", "Winamp's PlayLists"));
    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setRootIsDecorated(false);
    LV->setHeaderHidden(true);
    cmdRemove = new QPushButton(text("Remove", "&Remove"), this);
    cmdDone = new QPushButton(text("Done", "&Done"), this);
    // Enter removes the chosen list rather than closing the dialog.
    cmdRemove->setDefault(true);
    cmdDone->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdDone);
    buttons->addStretch(1);
    auto *top = new QHBoxLayout(this);
    top->addWidget(LV, 1);
    top->addLayout(buttons);
    setFixedSize(platform::pixelsFromTwips(4680), platform::pixelsFromTwips(3195));
    connect(cmdRemove, &QPushButton::clicked, this, &frmLists::cmdRemove_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmLists::cmdDone_Click);
}

frmLists::~frmLists() = default;

void frmLists::fill()
{
    // The file type's picture is fetched only when the caller gave none, and is then kept in
    // images_ for later fills.
    if (images_.value(QStringLiteral("M3U")).isNull())
        images_.insert(QStringLiteral("M3U"), FileTypeIcon(QStringLiteral(".m3u")));
    const QIcon m3u = images_.value(QStringLiteral("M3U"));
    setWindowIcon(m3u);
    LV->clear();
    LV->setColumnCount(1);
    LV->setColumnWidth(0, platform::pixelsFromTwips(2000));
    const SQLResult result = ado_.ExecuteSQL(QStringLiteral("SELECT * FROM Lists ORDER BY LIST_Name"), SQLSelect);
    // Without a recordset the list just stays empty, and Remove is disabled below.
    if (const ado::RecordsetPtr &rows = result.recordset()) {
        int position = 0;
        for (; !rows->Eof(); rows->MoveNext()) {
            auto *item = new QTreeWidgetItem(LV, {rows->Value(QStringLiteral("List_Name")).toString()});
            item->setIcon(0, m3u);
            // Numbers the rows from 1 in sorted order: "A1", "A2" and so on.
            item->setData(0, Qt::UserRole, QStringLiteral("A%1").arg(++position));
        }
    }
    if (LV->topLevelItemCount() > 0)
        LV->setCurrentItem(LV->topLevelItem(0));
    cmdRemove->setEnabled(LV->topLevelItemCount() > 0);
}

void frmLists::RemoveEm()
{
    fill();
    platform::dialogs().showModal(*this);
}

void frmLists::cmdRemove_Click()
{
    QTreeWidgetItem *chosen = LV->currentItem();
    // An item can be current without being selected, for instance after Ctrl+click; nothing is
    // removed then. The same test ends the click once the list is empty.
    if (!chosen || !chosen->isSelected())
        return;
    const QString name = chosen->text(0);
    // The receiver writes through a pointer to this local, so the signal needs a direct
    // connection: the answer is read as soon as the emit returns.
    bool removed = false;
    Q_EMIT RemovePlayList(name, &removed);
    if (!removed)
        return;
    // Every row of the name went, as the catalogue compares names: without
    // regard to case. Their items go with them.
    const QByteArray removedName = name.toUtf8();
    // Runs from the last row up, because taking a row out shifts those below it. With "Rock"
    // removed, a row "rock" goes too.
    for (int i = LV->topLevelItemCount() - 1; i >= 0; --i) {
        const QByteArray other = LV->topLevelItem(i)->text(0).toUtf8();
        if (ado::compareText(std::string_view(other.constData(), size_t(other.size())),
                             std::string_view(removedName.constData(), size_t(removedName.size())))
            == 0)
            delete LV->takeTopLevelItem(i);
    }
}

void frmLists::cmdDone_Click()
{
    accept();
}
