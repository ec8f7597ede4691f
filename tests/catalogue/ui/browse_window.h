/*
 * Builds the tree, list, path bar and picture into one working browser and turns what it asks of
 * its window into fields a test can read. SetUp prepares the catalogue first, then makes the
 * browsing object over the controls, installs the recording hooks and loads the tree, so a test
 * starts with nodes to open. Tests act through open and openRow, then read the rows, cells and
 * recorded fields.
 */
#pragma once
// The browsing pieces over real controls (offscreen), built on the fixture
// catalogue with every grouping on, and what they asked of the window.
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "catalogue/browse_fixture.h"
#include "catalogue/ui/browsing.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"

namespace browse_fixture {

class BrowseWindow : public BrowseCatalogue {
protected:
    void SetUp() override
    {
        BrowseCatalogue::SetUp();
        std::array<bool, kGroupFieldCount> on;
        // A default-initialised std::array leaves its bools unset, so they need a value before the
        // layout is made from them.
        on.fill(true);
        browsing = std::make_unique<Browsing>(ADO, BrowsingControls{TV, LV, WEPath, &picture, &images},
                                              TunedeckTreeLayout(on));
        BrowsingHooks &hooks = browsing->activation.hooks();
        hooks.setStatus = [this](const QString &text) { status = text; };
        hooks.enableFileCommands = [this](bool on) { fileCommands = on; };
        hooks.enableListsCommand = [this](bool on) { listsCommand = on; };
        hooks.PlayMP3 = [this](const QString &path, platform::KeyedListView &list) {
            played << path;
            playedFrom = &list;
        };
        browsing->listEvents.showPopup = [this](const QString &menu, const QPoint &) { popups << menu; };
        LV.resize(800, 400);
        browsing->pane->resize(200, 400);
        ASSERT_TRUE(browsing->tree.LoadTreeView());
    }
    void TearDown() override
    {
        // The browsing object works on the base fixture's ADO, so it goes before the base class
        // tears down.
        browsing.reset();
        BrowseCatalogue::TearDown();
    }

    // A click on a tree node.
    void open(const QString &key)
    {
        // A fatal assertion returns from this helper alone: an unknown key skips the click, but
        // the test body goes on.
        ASSERT_TRUE(TV.selectNode(key)) << key.toStdString();
        browsing->activation.TV_NodeClick(key);
    }
    // A double click on the list row of `key`.
    void openRow(const QString &key)
    {
        const int row = LV.rows().findRow(key);
        ASSERT_GE(row, 0) << key.toStdString();
        LV.selectOnly(row);
        browsing->listEvents.LV_DblClick();
    }
    QStringList rowKeys() const
    {
        QStringList keys;
        for (int i = 0; i < LV.rows().count(); ++i)
            keys << LV.rows().rowKey(i);
        return keys;
    }
    QStringList columnKeys() const
    {
        QStringList keys;
        for (const platform::ListColumn &c : LV.rows().columns())
            keys << c.key;
        return keys;
    }
    QString cell(const QString &rowKey, const QString &column) const
    {
        return LV.rows().cell(LV.rows().findRow(rowKey), column).value_or(QStringLiteral("<none>"));
    }

    platform::KeyedTreeView TV;
    platform::KeyedListView LV;
    QLineEdit WEPath;
    QLabel picture;
    std::unique_ptr<Browsing> browsing;
    QString status;
    bool fileCommands = true;
    // Empty until the hook is called, so a test can tell no call from a call with false.
    std::optional<bool> listsCommand;
    QStringList played;
    platform::KeyedListView *playedFrom = nullptr;
    QStringList popups;
};

} // namespace browse_fixture
