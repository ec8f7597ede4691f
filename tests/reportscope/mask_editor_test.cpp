// The mask editor: the mask it shows and builds, its drags, its popup
// commands, and the mask saved and shown when it closes.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include "catalogue/ui/web_pane.h"
#include "platform/settings.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "reportscope_fixture.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/icon_popup_menu.h"

using namespace Qt::StringLiterals;
using namespace reportscope;
using namespace reportscope_testing;

namespace {

QStringList rowTexts(const frmMain &editor)
{
    QStringList out;
    for (int r = 0; r < editor.LV->rows().count(); ++r)
        out << editor.LV->rows().rowText(r);
    return out;
}

int itemOf(IconPopupMenu &cp, const QString &key)
{
    for (int i = 1; i <= cp.ItemCount(); ++i)
        if (cp.ItemKey(i) == key)
            return i;
    return 0;
}

class MaskEditor : public ReportscopeTest {
protected:
    void SetUp() override
    {
        ReportscopeTest::SetUp();
        window = std::make_unique<frmMain>(viewer);
    }
    void TearDown() override
    {
        window.reset();
        SetLanguageFilePath(QString());
        ReportscopeTest::TearDown();
    }
    // Opens the editor from the Tools menu; `edit` works in it while it is shown.
    void edit(const std::function<void(frmMain &)> &work)
    {
        dialogs.modal([&](QDialog &dialog) {
            frmMain *editor = dialog.findChild<frmMain *>();
            EXPECT_NE(editor, nullptr);
            if (editor)
                work(*editor);
            return int(QDialog::Rejected);
        });
        window->submnuSetTasksMask_Click();
    }
    QString savedMask() const { return platform::settings::get(kProgram, prefs::kPreferences, kTagMask, u"(none)"_s); }

    Viewer viewer{ADO};
    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(MaskEditor, TheStoredMaskIsShownAndClosingSavesItAsTheListStands)
{
    platform::settings::save(kProgram, prefs::kPreferences, kTagMask, u"Artist - Title"_s);
    home.write(u"app/Deutsch.wlg"_s, "[ColumnHeaders]\nArtist=Interpret\n[Reportscope]\nFields=Felder\n");
    SetLanguageFilePath(home.appFolder() + u"/Deutsch.wlg"_s);
    window = std::make_unique<frmMain>(viewer);
    EXPECT_EQ(window->Mask, u"Artist - Title"_s);
    EXPECT_EQ(window->Panel(u"Playing"_s)->text(), u"Tag's mask: Artist - Title"_s);

    edit([&](frmMain &editor) {
        EXPECT_TRUE(editor.ExtraForm());
        EXPECT_TRUE(editor.WebStyle());
        EXPECT_FALSE(editor.menuBar()->isVisible());
        EXPECT_EQ(editor.windowTitle(), u"Tag's Mask"_s);
        EXPECT_EQ(editor.pane->folderCaption(), u"Tag's Mask"_s);
        EXPECT_EQ(editor.pane->WebToolTip->text(), u"Drag & Drop the fields to create the mask"_s);
        // The tree: the fields in their captions, then the separator.
        const platform::TreeNode *root = editor.TV->nodes().node(u"Fields"_s);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text, u"Felder"_s);
        QStringList fields;
        for (const platform::TreeNode *n : root->children)
            fields << n->key + u':' + n->text;
        EXPECT_EQ(fields, QStringList({u"Title:Title"_s, u"Artist:Interpret"_s, u"Album:Album"_s, u"Year:Year"_s,
                                       u"Comment:Comment"_s, u"Genre:Genre"_s, u"-:-"_s}));
        EXPECT_EQ(rowTexts(editor), QStringList({u"Interpret"_s, u"-"_s, u"Title"_s}));
        EXPECT_EQ(editor.LV->rows().cell(0, u"Example"_s), u"Interpret - Title.mp3"_s);
        EXPECT_EQ(editor.LV->rows().columns()[1].widthTwips, 0);
        // The example is shown in the pane though its column is not.
        editor.LV->selectOnly(0);
        ShowWebInfo(*editor.LV, editor);
        EXPECT_TRUE(editor.pane->lblInfo->text().contains(u"Example: Interpret - Title.mp3"_s))
            << qPrintable(editor.pane->lblInfo->text());
        // A click in the tree or a double click on a row leaves the mask as it is.
        editor.TV->selectNode(u"Album"_s);
        editor.ItemClick(frmMain::Clicked::Tree);
        editor.LV_DblClick();
        EXPECT_EQ(editor.LV->rows().count(), 3);
    });
    EXPECT_EQ(window->Mask, u"Artist - Title"_s);
    EXPECT_EQ(savedMask(), u"Artist - Title"_s);
}

TEST_F(MaskEditor, DragsBuildTheMaskAndTheSeparatorIsEdited)
{
    edit([&](frmMain &editor) {
        EXPECT_EQ(editor.LV->rows().count(), 0);
        // Dragged by the tree's current node, as the drag handlers carry it.
        for (const char *key : {"Artist", "-", "Title", "Title"}) {
            editor.TV->selectNode(QString::fromLatin1(key));
            editor.TV_OLEStartDrag();
            editor.LV_OLEDragDrop();
        }
        EXPECT_EQ(editor.UpdateMaskExample(), u"Artist - Title Title"_s); // a field twice: nothing prevents it
        // Back onto the tree: the row leaves; a new one gets a key no other row has.
        editor.LV->selectOnly(0);
        editor.LV_OLEStartDrag();
        editor.TV_OLEDragDrop();
        EXPECT_FALSE(editor.DropNodeOnList(u"Fields"_s)); // the root is no element
        ASSERT_TRUE(editor.DropNodeOnList(u"Year"_s));
        QSet<QString> keys;
        for (int r = 0; r < editor.LV->rows().count(); ++r)
            keys.insert(editor.LV->rows().rowKey(r));
        EXPECT_EQ(keys.size(), 4);
        ASSERT_TRUE(editor.DropRowOnTree(2));
        EXPECT_EQ(editor.UpdateMaskExample(), u"- Title Year"_s);
        ASSERT_TRUE(editor.DropRowOnTree(0));

        IconPopupMenu &cp = editor.cp();
        ASSERT_TRUE(cp.Restore(u"Pop"_s));
        EXPECT_EQ(cp.ItemCaption(1), u"-    Reportscope     "_s);
        EXPECT_EQ(cp.ItemCaption(2), u"&Edit Mask"_s);
        EXPECT_EQ(cp.ItemIcon(2), editor.Mns().indexOf(u"Rename"_s));
        EXPECT_EQ(cp.ItemIcon(3), -1);
        // "Edit" on a field is refused; on a separator it asks for the new text.
        editor.DropNodeOnList(u"-"_s);
        editor.DropNodeOnList(u"Artist"_s);
        ASSERT_EQ(rowTexts(editor), QStringList({u"Title"_s, u"Year"_s, u"-"_s, u"Artist"_s}));
        editor.LV->selectOnly(0);
        editor.cp_Click(itemOf(cp, u"Edit"_s));
        EXPECT_TRUE(dialogs.messages().last().contains(u"only the separators"_s));
        editor.LV->selectOnly(2);
        dialogs.type(u"--"_s).type(u"a b"_s).type(QString()).cancelInput();
        editor.cp_Click(itemOf(cp, u"Edit"_s));
        EXPECT_EQ(editor.UpdateMaskExample(), u"Title Year -- Artist"_s);
        EXPECT_EQ(dialogs.prompts().back().defaultText, u"-"_s);
        // A blank or an empty text would break the mask: refused.
        for (int i = 0; i < 2; ++i) {
            editor.cp_Click(itemOf(cp, u"Edit"_s));
            EXPECT_TRUE(dialogs.messages().last().contains(u"no blank"_s));
        }
        editor.cp_Click(itemOf(cp, u"Edit"_s)); // cancelled
        EXPECT_EQ(editor.UpdateMaskExample(), u"Title Year -- Artist"_s);
        EXPECT_EQ(editor.LV->rows().rowText(2), u"--"_s);
    });
    EXPECT_EQ(window->Mask, u"Title Year -- Artist"_s);
    EXPECT_EQ(window->Panel(u"Playing"_s)->text(), u"Tag's mask: Title Year -- Artist"_s);

    // Opened again, the edited separator is a row of its own; Clear empties the mask.
    edit([&](frmMain &editor) {
        EXPECT_EQ(rowTexts(editor), QStringList({u"Title"_s, u"Year"_s, u"--"_s, u"Artist"_s}));
        editor.cp_Click(itemOf(editor.cp(), u"Clear"_s));
        EXPECT_EQ(editor.LV->rows().count(), 0);
    });
    EXPECT_EQ(window->Mask, QString());
    EXPECT_EQ(savedMask(), QString());
    EXPECT_EQ(window->Panel(u"Playing"_s)->text(), u"Tag's mask: "_s);
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

TEST_F(MaskEditor, ThePopupsSideBarIsDrawnBesideEachItem)
{
    edit([&](frmMain &editor) {
        // A right click on a mask row opens the popup with its three items;
        // on a report row (the main window's) there is none.
        editor.DropNodeOnList(u"Title"_s);
        QStringList shown;
        QTimer::singleShot(200, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    shown << a->text();
                menu->close();
            }
        });
        editor.LV_RightButtonDown(editor.LV->visualRect(editor.LV->model()->index(0, 0)).center());
        EXPECT_EQ(shown, QStringList({u"    Reportscope     "_s, u"&Edit Mask"_s, u"&Clear Mask"_s}));
        EXPECT_EQ(editor.LV->selectedRows(), QList<int>{0});

        ASSERT_TRUE(editor.cp().Restore(u"Pop"_s));
        editor.LogoDraw();
        const QImage &bar = editor.picSideBar();
        int height = 0;
        for (int i = 1; i <= 3; ++i)
            height += editor.cp().ItemHeight(i);
        EXPECT_EQ(bar.height(), height);
        EXPECT_EQ(bar.width(), frmMain::kSideBarWidth);
        // Black at the bottom, blue at the top.
        EXPECT_GT(QColor(bar.pixel(2, 1)).blue(), 200);
        EXPECT_LT(QColor(bar.pixel(2, bar.height() - 1)).blue(), 60);
        QImage target(frmMain::kSideBarWidth, height, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter p(&target);
            editor.cP_DrawItem(p, QRect(0, 0, frmMain::kSideBarWidth, height));
        }
        EXPECT_EQ(target.pixel(2, 1), bar.pixel(2, 1));
    });
}
