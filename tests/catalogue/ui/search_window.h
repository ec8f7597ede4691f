/*
 * Opens a search window on the fixture's catalogue and gives tests short ways to drive it and read
 * it. SetUp adds the special rows first and then shows the window; a test calls search(), which
 * works the options as a user would, and reads the outcome through the result helpers or the
 * status text. The window borrows the base fixture's browsing pieces and images, so TearDown
 * deletes it before the base takes those down.
 */
#pragma once
// The search window over the browsing pieces of the fixture catalogue
// (offscreen), with rows added that try the search: quotes, question marks,
// dashes, a backslash, lyrics, the words of one phrase in several fields.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "browse_window.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "catalogue/ui/web_pane.h"

namespace browse_fixture {

class SearchWindow : public BrowseWindow {
protected:
    void SetUp() override
    {
        BrowseWindow::SetUp();
        std::vector<testing_support::Mp3Row> rows(5);
        auto row = [&](int i, const char *title, const char *artist, const char *album, const char *lyrics,
                       const char *path) {
            rows[size_t(i)].Title = QString::fromUtf8(title);
            rows[size_t(i)].Artist = QString::fromUtf8(artist);
            rows[size_t(i)].Album = QString::fromUtf8(album);
            rows[size_t(i)].Lyrics = QString::fromUtf8(lyrics);
            rows[size_t(i)].Path = QString::fromUtf8(path);
        };
        row(0, "Don't Stop", "Fleetwood Mac", "Rumours", "", "/music/Fleetwood Mac/Don't Stop.mp3");
        row(1, "why? not -- now", "Punctuation", "Marks", "", "/music/Marks/why not.mp3");
        row(2, "Back\\Slash", "AC", "Escapes", "", "/music/AC/Back Slash.mp3");
        row(3, "Summer", "The Drifters", "Beach", "Under the boardwalk\r\ndown by the sea", "/music/Drifters/Summer.mp3");
        row(4, "Love Song", "Song Love Band", "Love", "", "/music/Love/Love Song.mp3");
        ASSERT_TRUE(testing_support::addRows(file, rows));
        win = new frmSearch(ADO, *browsing, &images);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    }
    void TearDown() override
    {
        // A test may already have closed and deleted the window; the QPointer is then null, and
        // deleting null does nothing.
        delete win.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowseWindow::TearDown();
    }

    frmSearchOptions &options() { return *win->Options; }
    // Ticks exactly `fields`, chooses the type and the text, and clicks Search.
    void search(const QList<SearchField> &fields, SearchType type, const QString &text)
    {
        // Sets each box on or off, so no tick is left from an earlier search in the same test.
        for (int i = 0; i < kSearchFieldCount; ++i)
            options().chkField[i]->setChecked(fields.contains(SearchField(i)));
        // The type's number is used as the row of the combo box, so the enum and the entries must
        // keep the same order.
        options().cmbType->setCurrentIndex(int(type));
        options().txtToFind->setText(text);
        QTest::mouseClick(options().cmdSearch, Qt::LeftButton);
    }
    platform::KeyedListView &results() { return *win->ListView; }
    QStringList resultKeys()
    {
        QStringList keys;
        for (int i = 0; i < results().rows().count(); ++i)
            keys << results().rows().rowKey(i);
        // Sorted, so that expected keys do not depend on the order of the results.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    QString resultCell(const QString &path, const QString &column)
    {
        return results().rows().cell(results().rows().findRow(u'/' + path), column).value_or(QStringLiteral("<none>"));
    }
    QPoint resultPoint(int row) { return results().visualRect(results().rows().index(row, 1)).center(); }
    QString statusText() const { return win->SBarPanel->text(); }

    QPointer<frmSearch> win;
};

} // namespace browse_fixture
