#include "catalogue/ui/frmmain_browsing.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "catalogue/list_filler.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/held_drawing.h"
#include "platform/twips.h"
#include "shell/app_settings.h"
#include "shell/ui/icon_popup_menu.h"

namespace {

static_assert(AppSettings::kGroups == kGroupFieldCount, "the settings' groupings are the tree's");

// The commands that need one selected file row.
const char *const kFileCommands[] = {"submnuFileInfo", "submnuDuplicateEntry", "submnuExport", "submnuRename"};

} // namespace

std::unique_ptr<Browsing> AttachBrowsing(frmMain &w)
{
    // The pictures of folders and CDs beside those of the file types.
    const struct {
        const char *key, *theme;
        QStyle::StandardPixmap standard;
    } pictures[] = {{"closed", "folder", QStyle::SP_DirClosedIcon},
                    {"open", "folder-open", QStyle::SP_DirOpenIcon},
                    {"CD", "media-optical", QStyle::SP_DriveCDIcon}};
    for (const auto &p : pictures) {
        const QString key = QString::fromLatin1(p.key);
        if (!w.ImgDirTree().contains(key))
            w.ImgDirTree().insert(key, QIcon::fromTheme(QString::fromLatin1(p.theme), w.style()->standardIcon(p.standard)));
    }

    auto b = std::make_unique<Browsing>(
        w.ADO(), BrowsingControls{*w.TV, *w.LV, *w.WEPath, w.ImgTreeFolder, &w.ImgDirTree()},
        TunedeckTreeLayout(w.Settings().LoadGroup), w.Progress(), w.pctWeb);
    Browsing *browsing = b.get();
    auto *place = new QVBoxLayout(w.pctWeb);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(browsing->pane);
    browsing->pane->setWebStyle(w.WebStyle());
    if (QAction *webStyle = w.Commands().action(QStringLiteral("submnuWebStyle")))
        QObject::connect(webStyle, &QAction::toggled, browsing->pane, &WebPane::setWebStyle);

    BrowsingHooks &hooks = browsing->activation.hooks();
    hooks.setStatus = [&w](const QString &text) { w.Panel(QStringLiteral("Blank"))->setText(text); };
    hooks.enableFileCommands = [&w](bool enabled) {
        for (const char *key : kFileCommands)
            w.Commands().setWanted(QString::fromLatin1(key), enabled);
    };
    hooks.enableListsCommand = [&w](bool enabled) {
        w.Commands().setWanted(QStringLiteral("submnuGenerateLists"), enabled);
    };
    browsing->listEvents.showPopup = [&w](const QString &menu, const QPoint &globalPos) {
        if (w.cp().Restore(menu)) {
            const QPoint at = w.mapFromGlobal(globalPos);
            w.cp().Show(QPoint(int(platform::twipsFromPixels(at.x())), int(platform::twipsFromPixels(at.y()))));
        }
    };
    w.Commands().setHandler(QStringLiteral("submnuSelectAll"),
                            [browsing] { browsing->listEvents.submnuSelectAll_Click(); });
    w.Commands().setHandler(QStringLiteral("submnuInvertSelection"),
                            [browsing] { browsing->listEvents.submnuInvertSelection_Click(); });

    QObject::connect(&w, &frmMain::treeLoadRequested, browsing, [&w, browsing](const QString &key) {
        // The groupings switched on now (Preferences may have changed them) and
        // the progress line of the moment.
        for (int i = 0; i < kGroupFieldCount; ++i)
            browsing->tree.setGroupingOn(GroupField(i), w.Settings().LoadGroup[size_t(i)]);
        browsing->tree.setProgress(w.Progress());
        {
            HeldDrawing held(w.TV);
            browsing->tree.LoadTreeView(key);
        }
        // A tree built anew comes closed by the build, not by the user: the
        // first click on one of its groups lists the group.
        if (key.isEmpty()) {
            browsing->activation.TreeRebuilt();
            browsing->state.NodeCollapsed = false;
            browsing->state.NodeExpanded = false;
        }
    });
    QObject::connect(&w, &frmMain::translated, browsing, [&w, browsing] {
        // The address names the selected node by its captions: once they
        // change it names it by the new ones, or the address leads nowhere.
        // An address the user typed stays as it is.
        const platform::KeyedTreeModel &nodes = w.TV->nodes();
        const platform::TreeNode *selected = w.TV->selectedNode();
        const bool namesSelected = selected && browsing->address.address() == nodes.fullPath(selected);
        // The pane's title names the opened node by its caption in the same way.
        const bool titleIsNode = selected && browsing->pane && browsing->pane->folderCaption() == selected->text;
        browsing->tree.RetextGroupNodes();
        if (namesSelected && w.TV->selectedNode())
            browsing->address.setAddress(nodes.fullPath(w.TV->selectedNode()));
        if (titleIsNode && w.TV->selectedNode())
            browsing->pane->setFolderCaption(w.TV->selectedNode()->text);
        // The headers at once, the rows that stand for group nodes, the count
        // of the listing, and the pane, whose lines repeat the headers.
        RetextListing(w.LV->rows());
        platform::KeyedListModel &rows = w.LV->rows();
        for (int r = 0; r < rows.count(); ++r) {
            const QString key = rows.rowKey(r);
            if (const platform::TreeNode *node = nodes.node(key); node && key.startsWith(QLatin1String("By")))
                rows.setCell(r, QStringLiteral("Title"), node->text);
        }
        if (QLabel *count = w.Panel(QStringLiteral("Blank"));
            count && count->text().startsWith(QString::number(rows.count()) + u' '))
            count->setText(ItemCountText(rows.count()));
        if (browsing->pane)
            browsing->pane->Retext(*w.LV);
    });
    // The pane stays drawn over the scrolling list.
    QObject::connect(&w, &frmMain::listScrolling, browsing, [&w] {
        w.LV->lower();
        w.pctWeb->raise();
    });
    return b;
}
