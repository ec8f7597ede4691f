#pragma once
// Tunedeck's search window: the options side (a title strip with its "X"
// over the options form), a separator that can be dragged, the information
// pane and the results list, and a status bar with the number of results.
// Results behave as catalogue rows: a double click plays the file through the
// catalogue window's activation, a right click opens the catalogue window's
// file popup on the search list.
//
// The window lives until it is closed (its close box or Esc) and is then
// destroyed; a close that arrives while one of its handlers has let the
// event loop run (a search, playing, the popup) hides the window at once and
// destroys it when that handler has returned.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "catalogue/list_generator.h"
#include "platform/ui/keyed_list.h"
#include "shell/ui/translatable.h"

class ADOclass;
class Browsing;
class QFrame;
class QLabel;
class QStatusBar;
class WebPane;
class frmSearchOptions;

class frmSearch : public QWidget, public Translatable {
    Q_OBJECT
public:
    // `browsing` is the catalogue window's: its state (list fills, the popup's
    // list), its activation (playing), its list events (the popups) and its
    // CD descriptions. `images` holds the list's pictures.
    frmSearch(ADOclass &ado, Browsing &browsing, const platform::ImageMap *images, QWidget *parent = nullptr);
    ~frmSearch() override;

    // Controls.
    QWidget *pctCloseTree = nullptr;
    QFrame *frmCloseTree = nullptr;
    QLabel *lblFolders = nullptr;
    QLabel *lblCloseTree = nullptr;
    QWidget *pctOptions = nullptr;
    frmSearchOptions *Options = nullptr;
    QWidget *Separator = nullptr;
    QWidget *pctBorders = nullptr;
    WebPane *pctWeb = nullptr;
    platform::KeyedListView *ListView = nullptr;
    QStatusBar *SBar = nullptr;
    QLabel *SBarPanel = nullptr; // panel 1: the number of results
    // The deferred selection summary (150 ms, the pane's own timer) and the
    // mark of a separator drag in progress.
    QTimer &ShowSelectedItems;
    QTimer CheckMaximized;

    // State.
    bool WebStyle = true;
    QPointer<platform::KeyedListView> ObjClicked; // the results list once a row was clicked
    int OptionsWidth;                             // twips; negative while the options side is closed
    int SearchInfoTop = 0;                        // the pane's information text's top as first seen, twips

    void ReDrawForm();
    void Translate() override;
    void ShowOptionsPane(bool ShowPane);
    // Resets the pane before and between searches.
    void ShowSearchWebInfo();

    // Runs the statement and shows its rows; a failure tells its reason and
    // leaves the columns alone with "0 Item(s)". Refused while a search runs.
    void ShowResults(const ListQuery &query);
    bool searching() const { return searching_; }

    // The results list's events.
    void ListView_ItemClick();
    void ListView_DblClick();
    void ListView_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &viewportPos);

    // "N Item(s)", in the language in use.
    static QString ItemsText(qint64 count);

Q_SIGNALS:
    // The window has been asked to close and is hidden; it is destroyed later.
    void unloaded();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Busy;
    void buildOptionsSide();
    void buildResultsSide();
    void Form_Resize();
    void separatorMoved(double mouseXTwips);

    ADOclass &ado_;
    Browsing &browsing_;
    bool searching_ = false;
    qint64 listed_ = 0;      // the rows the status bar counts
    int busy_ = 0;           // handlers under way that may let the event loop run
    bool closePending_ = false;
};
