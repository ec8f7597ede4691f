#pragma once
// The catalogue window's simple commands: the online forums and tutorials,
// the help contents, Refresh Tree, Preferences, Technical Support, Tips and
// Remove PlayList. Made by the window, it registers each handler with the
// window's command registry under the menu item's name.
#include <QObject>
#include <QString>
#include <functional>

class frmMain;

class MainMenus : public QObject {
    Q_OBJECT
public:
    // Removes every row of the catalogue's Lists table named `name` and the
    // tree node "&" + name; true when the rows went.
    using PlayListRemover = std::function<bool(const QString &name)>;

    explicit MainMenus(frmMain &window);

    // The pages of the maker's site: the catalogue's URL2Check followed by
    // the page. Only http and https addresses are opened.
    void submnuForums_Click();
    void submnuTutorials_Click();
    // Collapses the root and builds every grouping of the tree again; no scan.
    void submnuRefreshTree_Click();
    // The preferences, modal; its requests go straight to the window, so
    // Apply's order holds. Afterwards the MP3 folder is read again from the
    // settings and the tree and the list take input again.
    void submnuPreferences_Click();
    // The help pages of the program folder; a message when they are missing.
    void submnuShowHelp_Click();
    void submnuTechSupport_Click();
    void submnuTips_Click();
    void submnuRemovePlayList_Click();

    // The playlist removal belongs to the catalogue's scan part, which hands
    // its remover in here; Remove PlayList stays disabled until then.
    void setPlayListRemover(PlayListRemover remover);

    // URL2Check of the catalogue's Validations row; empty when there is none.
    QString SiteAddress() const;

private:
    void openSitePage(const QString &page) const;

    frmMain &window_;
    PlayListRemover removePlayList_;
};
