// The shipped tips as a user follows them: each tree path a tip names, typed
// into the catalogue window's address bar, opens its node; each menu command
// a tip names ("Tools > Preferences") is an item of the window's menus.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include "catalogue/ui/address_bar.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/frmmain_translation.h"
#include "catalogue/ui/window_fixture.h"
#include "platform/ui/keyed_list.h"
#include "shell/ui/frmTip.h"
#include "shipped/shipped_fixture.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"

using namespace shipped_testing;

namespace {

// A menu item's caption as the user reads it: no "&", no shortcut hint.
QString plain(const QString &caption)
{
    QString text = MenuTextFromCaption(caption);
    return text.remove(u'&').trimmed();
}

// The top menu whose caption ends `text` (as a whole word); null when none.
QMenu *menuEnding(const QMenuBar &bar, const QString &text)
{
    for (QAction *a : bar.actions()) {
        const QString caption = plain(a->text());
        if (a->menu() && text.endsWith(caption)
            && (text.size() == caption.size() || !text.at(text.size() - caption.size() - 1).isLetterOrNumber()))
            return a->menu();
    }
    return nullptr;
}

// The item of `menu` whose caption begins `text`, the longest such; null when none.
QAction *itemBeginning(const QMenu &menu, const QString &text)
{
    QAction *best = nullptr;
    for (QAction *a : menu.actions()) {
        const QString caption = plain(a->text());
        if (a->isSeparator() || caption.isEmpty() || !text.startsWith(caption))
            continue;
        if (text.size() > caption.size() && text.at(caption.size()).isLetterOrNumber())
            continue;
        if (!best || caption.size() > plain(best->text()).size())
            best = a;
    }
    return best;
}

// The menu commands a tip names, as "Menu > Item > Item" chains of the menu
// bar's captions; a chain that leaves the menus is a problem.
QStringList commandsOf(const QString &tip, const QMenuBar &bar, QStringList &problems)
{
    const QStringList parts = tip.split(QStringLiteral(" > "));
    QStringList found;
    const QMenu *menu = nullptr;
    QString chain;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (!menu) {
                problems << QStringLiteral("no menu before \"> %1\" in: %2").arg(parts[i], tip);
                return found;
            }
            QAction *item = itemBeginning(*menu, parts[i]);
            if (!item) {
                problems << QStringLiteral("no item of %1 begins \"%2\" in: %3").arg(chain, parts[i], tip);
                return found;
            }
            chain += QStringLiteral(" > ") + plain(item->text());
            if (item->menu() && parts[i] == plain(item->text()) && i + 1 < parts.size()) {
                menu = item->menu();
                continue;
            }
            found << chain;
        }
        menu = nullptr;
        if (i + 1 < parts.size()) {
            menu = menuEnding(bar, parts[i]);
            chain = menu ? plain(menu->menuAction()->text()) : QString();
        }
    }
    return found;
}

class ShippedTips : public WindowFixture {
protected:
    void SetUp() override
    {
        fillCatalogue(home);
        WindowFixture::SetUp();
        showAt(900, 600);
        window->LoadTreeView(QString());
        tips = ParseTips(bytesOf(shipped(QStringLiteral("TIPOFDAY.TXT"))));
        ASSERT_GE(tips.size(), 20);
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
    }

    testing_support::ScriptedDialogs dialogs;
    QStringList tips;
};

} // namespace

TEST_F(ShippedTips, EveryTreePathATipNamesOpensThroughTheAddressBar)
{
    // Tree paths stand in quotes; a "\" outside them is a path the test (and
    // the reader) cannot tell the end of.
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]*)")re"));
    QStringList paths;
    for (const QString &tip : tips) {
        QString rest = tip;
        for (const QRegularExpressionMatch &m : quoted.globalMatch(tip)) {
            if (m.captured(1).contains(u'\\'))
                paths << m.captured(1);
            rest.replace(m.captured(), QStringLiteral("\"\""));
        }
        EXPECT_FALSE(rest.contains(u'\\')) << "a tree path outside quotes: " << tip.toStdString();
    }
    ASSERT_FALSE(paths.isEmpty());

    const platform::KeyedTreeModel &tree = window->TV->nodes();
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        window->WEPath->setFocus();
        window->WEPath->setText(path);
        QTest::keyClick(window->WEPath, Qt::Key_Return);
        const NodeWalk walk = WalkNodePath(tree, path);
        ASSERT_TRUE(walk.complete) << "the tree has no such node";
        // The node is open: selected, its path in the bar, its contents listed.
        EXPECT_EQ(window->TV->selectedKey(), walk.keys.last());
        EXPECT_EQ(window->WEPath->text(), path);
        EXPECT_GT(window->LV->rows().count(), 0);
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(ShippedTips, EveryMenuCommandATipNamesIsInTheMenus)
{
    QStringList problems, commands;
    for (const QString &tip : tips)
        commands << commandsOf(tip, *window->menuBar(), problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // The tips name a good many of them.
    commands.removeDuplicates();
    EXPECT_GE(commands.size(), 10) << commands.join(u'\n').toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("File > PlayList > Add Playlist"))) << commands.join(u'\n').toStdString();
}
