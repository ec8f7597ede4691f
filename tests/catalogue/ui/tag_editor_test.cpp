// The tag editor opened by the catalogue window for a file by its path: owned
// by the window, writing the file, and following the write in the catalogue
// list's row only when that row is the file's.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "catalogue/ui/catalogue_tag_editor.h"
#include "player_fixture.h"
#include "tags/mp3info.h"
#include "tags/ui/frmEditTag.h"
#include "tags/ui/tag_editor_list.h"

namespace {

// The selected row of a catalogue list, by its cells.
class RowDouble final : public TagEditorList {
public:
    QHash<QString, QString> cells;
    bool HasRows() const override { return true; }
    std::optional<QString> SelectedCell(const QString &key) const override
    {
        const auto it = cells.constFind(key);
        return it == cells.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void SetSelectedCell(const QString &key, const QString &text) override
    {
        if (cells.contains(key))
            cells[key] = text;
    }
};

using TagEditor = player_fixture::PlayerFixture;

} // namespace

TEST_F(TagEditor, OpensForAnyFileAndFollowsTheWriteInTheFilesRowOnly)
{
    const QString listed = song(QStringLiteral("listed.mp3"), QStringLiteral("Ann"), QStringLiteral("Old"));
    const QString other = song(QStringLiteral("other.mp3"), QStringLiteral("Bob"), QStringLiteral("Other"));
    RowDouble row;
    row.cells = {{QStringLiteral("Path"), listed}, {QStringLiteral("Title"), QStringLiteral("Old")},
                 {QStringLiteral("Artist"), QStringLiteral("Ann")}};
    settings.BackUpFiles = false;
    CatalogueTagEditor editors(*window, &row);

    const struct {
        QString file;
        const char *title;
        const char *rowTitle; // the list row's Title after the write
    } cases[] = {{other, "Retitled", "Old"}, {listed, "New", "New"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QPointer<frmEditTag> editor = editors.OpenTagEditor(c.file);
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->parentWidget(), window.get());
        EXPECT_EQ(editor->File(), c.file);
        EXPECT_TRUE(editor->FileMenu());
        editor->pane(2).txtTitle->setText(QString::fromLatin1(c.title));
        editor->cmdOk_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull()) << "closed once written";
        EXPECT_EQ(ReadMP3Info(c.file, true).V2.Title, QString::fromLatin1(c.title));
        EXPECT_EQ(row.cells.value(QStringLiteral("Title")), QString::fromLatin1(c.rowTitle));
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();

    // An editor still open when the catalogue window's editors go is closed
    // with them: it uses their list.
    QPointer<frmEditTag> left = editors.OpenTagEditor(listed);
    { CatalogueTagEditor gone(*window, &row); }
    EXPECT_TRUE(left.isNull());
    EXPECT_NE(window->TagEditor().OpenTagEditor(other), nullptr) << "the window's own entry point";
}
