#pragma once
// The web-style information pane beside a file list: a picture of the item,
// a title with a rule beneath it, the selected row's name and kind and one
// line per column, or, for several selected rows, their count and names. Its
// own scroll bar appears when the text is taller than the pane. The catalogue
// window and the search window each hold one; each gives it its list.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/ui/keyed_list.h"

// The scroll bar's range for text that is `textHeight` high in a pane
// `paneHeight` high, both in twips: the maximum is their difference, so the
// end of any text can be reached; the large and small steps a tenth and a
// hundredth of it, each between 1 and 32767.
struct PaneScrollRange {
    qint32 max = 0;
    qint32 largeChange = 1;
    qint32 smallChange = 1;
    bool operator==(const PaneScrollRange &) const = default;
};
PaneScrollRange PaneScrollRangeFor(qint64 paneHeight, qint64 textHeight);

// The information lines of one list row: "Caption: text", a blank line after
// each, for every visible column (past the first) whose cell is not empty; a
// text longer than 1200 characters is cut there and followed by " ...".
// The columns keyed in `alsoHidden` are shown even when hidden or narrowed
// to nothing (Reportscope's mask example).
QString RowInformation(const platform::KeyedListView &list, int row, const QStringList &alsoHidden = {});
// The summary of several selected rows: the type label's text and the information text.
struct SelectionSummary {
    QString type;
    QString info;
};
SelectionSummary SummaryOf(const platform::KeyedListView &list);

class WebPane : public QWidget {
    Q_OBJECT
public:
    explicit WebPane(const platform::ImageMap *images, QWidget *parent = nullptr);
    ~WebPane() override;

    // The list whose rows the pane shows (the selection summary timer reads
    // it); a change to a selected row's cells refreshes the pane.
    void setList(platform::KeyedListView *list);
    platform::KeyedListView *list() const { return list_; }

    bool webStyle() const { return webStyle_; }
    void setWebStyle(bool on);

    // The pane's title (lblWebFolder); the rule follows it.
    void setFolderCaption(const QString &caption);
    QString folderCaption() const { return lblWebFolder->text(); }
    // The item picture (ImgIcon) from the image list; an empty key clears it.
    void setIcon(const QString &imageKey);
    QString iconKey() const { return iconKey_; }
    // The two copies of the picture behind it, shown when `others` and a picture is there.
    void LoadOtherImages(bool others = false);

    // The selected row of the list: its name, kind and information lines.
    void ShowWebInfo(const platform::KeyedListView &list);
    // One selected row as ShowWebInfo, several as a summary, none as an empty pane.
    void ShowSelectionInfo(const platform::KeyedListView &list);
    // Shows or hides the text labels; their texts are emptied either way.
    void ShowWebPane(bool shown);
    // Fits the pane's text and scroll bar to its height.
    void ArrangeWebPane();
    // After a new listing: the pane's item texts emptied (no row is selected yet).
    void refreshForListing(const platform::KeyedListView &list);
    // A change of language: the row or the rows the pane tells of, told again
    // in the new words (after the list's headers, which its lines repeat).
    void Retext(const platform::KeyedListView &list);
    // Starts the 150 ms refresh after a change of selection.
    void scheduleSelectionInfo() { ShowSelectedItems.start(); }

    // What the 150 ms refresh runs; ShowSelectionInfo of the list when empty.
    // A window that describes its rows in its own way (Reportscope) sets it.
    std::function<void()> describeSelection;

    // The multi-selection summary is what the pane shows.
    bool showsSelectionSummary() const { return summaryShown_; }
    const PaneScrollRange &scrollRange() const { return range_; }

    QSize sizeHint() const override;

    // The pane's parts, by the names the windows know them by.
    QWidget *pctWeb;
    QLabel *lblWebFolder;
    QFrame *pctWebLine;
    QLabel *WebItemName;
    QLabel *WebItemType;
    QLabel *WebToolTip;
    QLabel *lblInfo;
    QLabel *ImgIcon;
    QLabel *ImgOthers[2];
    QScrollBar *vsbBack;
    QTimer ShowSelectedItems;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The wheel anywhere over the pane moves its scroll bar.
    void wheelEvent(QWheelEvent *event) override;

private:
    // What the 150 ms refresh runs, run at once.
    void describeNow();
    void placeLabels();
    // The pane's height that the frames around it leave in view: a frame
    // may be shorter than the pane it holds.
    int visibleHeight() const;
    void scrollTo(int twips);

    const platform::ImageMap *images_;
    QPointer<platform::KeyedListView> list_;
    QMetaObject::Connection rowChanges_;
    QString iconKey_;
    bool webStyle_ = true;
    bool summaryShown_ = false;
    PaneScrollRange range_;
};
