/*
 * Runs the dialog that removes playlists against a real database file. The window does not delete
 * anything itself: it emits RemovePlayList with a name and a flag, and the small catalogue class
 * here deletes the rows and reports success through the flag. A script registered beforehand acts
 * inside the modal dialog once RemoveEm opens it. Afterwards the tests compare the names asked
 * for, the rows in the file and the tree nodes, which must all agree.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "db/adoclass.h"
#include "shell/ui/frmLists.h"
#include "support/catalogue_fixture.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

// Stands in for the catalogue window's routine: every Lists row of the name
// goes, and the tree node "&" + name when the tree has one.
class Catalogue {
public:
    // Keeps a reference, so the database object must outlive this one.
    explicit Catalogue(ADOclass &ado) : ado_(ado) {}
    void connectTo(frmLists &window)
    {
        // The lambda captures this, so the object must exist whenever the window emits. Having no
        // context object, the connection is direct: the flag is written before the emit returns,
        // and the window can read the answer straight away.
        QObject::connect(&window, &frmLists::RemovePlayList, [this](const QString &name, bool *removed) {
            // Noted before the delete is tried, so a refused removal still counts as asked.
            asked << name;
            ado_.ExecuteSQL(QStringLiteral("DELETE FROM Lists WHERE List_Name = ?"), SQLDelete, name, QStringLiteral("?"));
            *removed = ado_.SQLSucceded;
            // The node stays when the delete failed, so tree and table do not drift apart. Unlike
            // the SQL comparison, removeAll respects case.
            if (*removed)
                nodes.removeAll(u'&' + name);
        });
    }
    QStringList asked;
    QStringList nodes;

private:
    ADOclass &ado_;
};

// First-column texts in the order shown, so comparing them also checks the sorting.
QStringList items(const frmLists &window)
{
    QStringList out;
    for (int i = 0; i < window.LV->topLevelItemCount(); ++i)
        out << window.LV->topLevelItem(i)->text(0);
    return out;
}

// Counts from the file and not through the tests' own database object, so the result shows what
// was really stored.
long long rows(const QString &file)
{
    return testing_support::valueFromOutside(file, QStringLiteral("SELECT COUNT(*) FROM Lists"));
}

class PlayLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        SetADOFields(ado);
    }
    // A failed ASSERT leaves just this helper, and the calling test carries on with its next
    // statement.
    void add(const QString &name)
    {
        ado.ExecuteSQL(QStringLiteral("INSERT INTO Lists (List_Name, List_Path) VALUES (?, ?)"), SQLInsert,
                       QVariantList{name, QStringLiteral("/music/") + name + QStringLiteral(".m3u")}, QStringLiteral("?"));
        ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    }
    // Declared first and so destroyed last, after the database object that works on a file inside
    // it.
    TempHome home;
    QString file;
    ADOclass ado;
    ScriptedDialogs dialogs;
};

TEST_F(PlayLists, RemovesEveryRowOfTheChosenName)
{
    struct Case {
        const char *name;
        QStringList stored;
        QStringList nodes;      // playlist nodes the tree holds
        QString chosen;
        QStringList listedAfter;
        long long rowsAfter;
        QStringList nodesAfter;
    };
    // In the second case three rows are stored and Party has two of them: one request removes both
    // and leaves 1 row. The first case stores Rock, Jazz, Blues and expects Blues, Rock, since the
    // window lists names sorted.
    const Case cases[] = {
        {"one of three", {QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Blues")},
         {QStringLiteral("&Rock"), QStringLiteral("&Jazz"), QStringLiteral("&Blues")}, QStringLiteral("Jazz"),
         {QStringLiteral("Blues"), QStringLiteral("Rock")}, 2, {QStringLiteral("&Rock"), QStringLiteral("&Blues")}},
        {"name twice", {QStringLiteral("Party"), QStringLiteral("Party"), QStringLiteral("Work")},
         {QStringLiteral("&Party"), QStringLiteral("&Work")}, QStringLiteral("Party"), {QStringLiteral("Work")}, 1,
         {QStringLiteral("&Work")}},
        // Names compare as the catalogue's text does: without regard to case.
        {"case variants", {QStringLiteral("chill"), QStringLiteral("Chill"), QStringLiteral("Work")},
         {QStringLiteral("&Chill"), QStringLiteral("&Work")}, QStringLiteral("Chill"), {QStringLiteral("Work")}, 1,
         {QStringLiteral("&Work")}},
        {"node missing (grouping not loaded)", {QStringLiteral("Rock")}, {}, QStringLiteral("Rock"), {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so rows left by the previous case have to go first.
        ado.ExecuteSQL(QStringLiteral("DELETE FROM Lists"), SQLDelete);
        for (const QString &n : c.stored)
            add(n);
        Catalogue catalogue(ado);
        catalogue.nodes = c.nodes;
        frmLists window(ado);
        catalogue.connectTo(window);
        // Only registers the script; it runs when RemoveEm opens the dialog, so it must be set
        // before that call.
        dialogs.modal([&](QDialog &) {
            EXPECT_TRUE(window.cmdRemove->isEnabled());
            // This match respects case, so Chill picks that spelling and not chill, although
            // removing it takes both rows.
            const QList<QTreeWidgetItem *> found = window.LV->findItems(c.chosen, Qt::MatchExactly);
            EXPECT_FALSE(found.isEmpty());
            // EXPECT does not stop the script, so this guard keeps front() from being called on an
            // empty list.
            if (!found.isEmpty())
                window.LV->setCurrentItem(found.front());
            QTest::keyClick(&window, Qt::Key_Return); // Enter removes
            EXPECT_EQ(items(window), c.listedAfter);
            QTest::mouseClick(window.cmdDone, Qt::LeftButton);
            return window.result();
        });
        window.RemoveEm();
        // One request is enough even where the name had several rows.
        EXPECT_EQ(catalogue.asked, QStringList{c.chosen});
        EXPECT_EQ(rows(file), c.rowsAfter);
        EXPECT_EQ(catalogue.nodes, c.nodesAfter);
        EXPECT_EQ(dialogs.prompts().back().title, QStringLiteral("Winamp's PlayLists"));
    }
}

TEST_F(PlayLists, EmptyListAndARefusedRemoval)
{
    {
        frmLists window(ado);
        Catalogue catalogue(ado);
        catalogue.connectTo(window);
        dialogs.modal([&](QDialog &) {
            EXPECT_EQ(window.LV->topLevelItemCount(), 0);
            EXPECT_FALSE(window.cmdRemove->isEnabled());
            // A click on the disabled button would do nothing, so the handler is called directly
            // to show that it copes with having no selection.
            window.cmdRemove_Click();
            QTest::keyClick(&window, Qt::Key_Escape);
            return window.result();
        });
        window.RemoveEm();
        EXPECT_TRUE(catalogue.asked.isEmpty());
    }
    // A catalogue that refuses changes keeps the row, the node and the item.
    add(QStringLiteral("Rock"));
    // The trigger aborts any delete of a row while reading and inserting still work. SQLSucceded
    // then turns false, the flag tells the window so, and the item must stay listed.
    ado.ExecuteSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Lists BEGIN "
                                  "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"),
                   SQLOther);
    ASSERT_TRUE(ado.SQLSucceded) << ado.Reason.toStdString();
    frmLists window(ado);
    Catalogue catalogue(ado);
    catalogue.nodes = {QStringLiteral("&Rock")};
    catalogue.connectTo(window);
    dialogs.allowUnscriptedMessages(); // the database object reports its own failure
    dialogs.modal([&](QDialog &) {
        window.LV->setCurrentItem(window.LV->topLevelItem(0));
        QTest::mouseClick(window.cmdRemove, Qt::LeftButton);
        EXPECT_EQ(items(window), QStringList{QStringLiteral("Rock")});
        // The script leaves the window open here, so it supplies the result itself instead of
        // asking the window.
        return int(QDialog::Accepted);
    });
    window.RemoveEm();
    EXPECT_EQ(catalogue.asked, QStringList{QStringLiteral("Rock")});
    EXPECT_EQ(rows(file), 1);
    EXPECT_EQ(catalogue.nodes, QStringList{QStringLiteral("&Rock")});

    // Nobody to ask: nothing is removed.
    frmLists alone(ado);
    // No receiver is connected to this window, so nothing sets the flag, and the window must take
    // that as not removed.
    dialogs.modal([&](QDialog &) {
        alone.LV->setCurrentItem(alone.LV->topLevelItem(0));
        alone.cmdRemove_Click();
        EXPECT_EQ(items(alone), QStringList{QStringLiteral("Rock")});
        return int(QDialog::Rejected);
    });
    alone.RemoveEm();
}

} // namespace
