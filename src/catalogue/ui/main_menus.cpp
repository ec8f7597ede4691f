/*
 * Connects menu command names to handlers that open web pages, the help file and modal dialogs.
 * The constructor registers the handlers that always work; the playlist removal is registered only
 * once its remover is handed in. Both site commands go through one path, which reads the base
 * address from the database at each call, checks the joined address and reports a failed opening.
 * The dialogs live on the stack and pass their requests on by signals while they are shown.
 */
#include "catalogue/ui/main_menus.h"

#include <QFileInfo>
#include <QUrl>

#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/translation.h"
#include "shell/ui/frmLists.h"
#include "shell/ui/frmPref.h"
#include "shell/ui/frmTechSupport.h"
#include "shell/ui/frmTip.h"
#include "shell/web_links.h"

namespace {

// The desktop could not show the page (no web browser, say): the user is told
// where it is, to open it some other way.
void tellPageNotOpened(const QString &page)
{
    // Line breaks are expanded before the address goes in, so percent sequences in the address,
    // such as the %20 of the tutorials page, are not touched by that step.
    QString text = ExpandLineBreaks(GetTranslation(QStringLiteral("Messages"), QStringLiteral("PageNotOpened"),
                                                   QStringLiteral("The page could not be opened. It is at:%0A$Page$")));
    platform::MsgBox(text.replace(QLatin1String("$Page$"), page), platform::vbOKOnly | platform::vbExclamation);
}

} // namespace

MainMenus::MainMenus(frmMain &window) : window_(window)
{
    CommandRegistry &commands = window_.Commands();
    const auto handle = [&commands, this](const char *key, void (MainMenus::*handler)()) {
        // The stored closure keeps `this`, so this object must live for as long as the registry
        // can run its commands.
        commands.setHandler(QString::fromLatin1(key), [this, handler] { (this->*handler)(); });
    };
    handle("submnuForums", &MainMenus::submnuForums_Click);
    handle("submnuTutorials", &MainMenus::submnuTutorials_Click);
    handle("submnuRefreshTree", &MainMenus::submnuRefreshTree_Click);
    handle("submnuPreferences", &MainMenus::submnuPreferences_Click);
    handle("submnuShowHelp", &MainMenus::submnuShowHelp_Click);
    handle("submnuTechSupport", &MainMenus::submnuTechSupport_Click);
    handle("submnuTips", &MainMenus::submnuTips_Click);
}

QString MainMenus::SiteAddress() const
{
    const SQLResult result =
        window_.ADO().ExecuteSQL(QStringLiteral("SELECT * FROM Validations"), SQLSelect, {}, QStringLiteral("?"));
    const ado::RecordsetPtr &row = result.recordset();
    // A missing recordset and an empty table both give an empty address, which openSitePage takes
    // as nothing to open.
    if (!row || row->Eof())
        return {};
    return row->Value(QStringLiteral("URL2Check")).toString();
}

void MainMenus::openSitePage(const QString &page) const
{
    const QString base = SiteAddress();
    // Whatever the catalogue holds, only a web page is opened, as one URL.
    const QUrl url = base.isEmpty() ? QUrl() : WebPageUrl(base + page);
    // An empty address or one that WebPageUrl turns down ends here without a message; the user is
    // told only when the desktop could not open a page.
    if (!url.isEmpty() && !platform::shell().openUrl(url))
        tellPageNotOpened(base + page);
}

void MainMenus::submnuForums_Click()
{
    openSitePage(QStringLiteral("Forums/default.asp"));
}

void MainMenus::submnuTutorials_Click()
{
    openSitePage(QStringLiteral("Tutorial%20Index.asp"));
}

void MainMenus::submnuRefreshTree_Click()
{
    // The view may have no model or no rows yet, and then there is no root to collapse.
    if (QAbstractItemModel *model = window_.TV->model(); model && model->rowCount() > 0)
        window_.TV->collapse(model->index(0, 0));
    window_.LoadTreeView(QString());
}

void MainMenus::submnuPreferences_Click()
{
    frmPref pref(window_.Settings(), &window_);
    // The connections come before showModal, since the dialog sends its requests while it is open
    // and is destroyed when this method returns.
    connect(&pref, &frmPref::ListRefreshRequested, &window_, &frmMain::ListRefresh);
    connect(&pref, &frmPref::LoadTreeViewRequested, &window_, &frmMain::LoadTreeView);
    connect(&pref, &frmPref::TreeAndListEnableRequested, &window_, &frmMain::EnableTreeAndList);
    platform::dialogs().showModal(pref);
    window_.Settings().MP3Directory = platform::settings::get(prefs::kProgram, prefs::kPreferences,
                                                              prefs::kMP3Directory, prefs::DefaultMP3Directory());
    // Runs however the dialog was closed, so the tree and the list cannot stay disabled after it.
    window_.EnableTreeAndList();
}

void MainMenus::submnuShowHelp_Click()
{
    const QString help = HelpFilePath();
    // A folder of that name counts as missing too. A file that exists but cannot be opened gets
    // the other message, which names its path.
    if (QFileInfo(help).isFile()) {
        if (!platform::shell().openUrl(QUrl::fromLocalFile(help)))
            tellPageNotOpened(help);
        return;
    }
    QString text = ExpandLineBreaks(GetTranslation(QStringLiteral("Messages"), QStringLiteral("HelpNotFound"),
                                                   QStringLiteral("The help pages could not be found:%0A$File$")));
    platform::MsgBox(text.replace(QLatin1String("$File$"), help), platform::vbOKOnly | platform::vbExclamation);
}

void MainMenus::submnuTechSupport_Click()
{
    frmTechSupport support(&window_);
    // The dialog's two requests run the same handlers as the menu items, while the dialog is still
    // open.
    connect(&support, &frmTechSupport::TutorialsRequested, this, &MainMenus::submnuTutorials_Click);
    connect(&support, &frmTechSupport::ForumsRequested, this, &MainMenus::submnuForums_Click);
    platform::dialogs().showModal(support);
}

void MainMenus::submnuTips_Click()
{
    frmTip tips(&window_);
    platform::dialogs().showModal(tips);
}

void MainMenus::submnuRemovePlayList_Click()
{
    if (!removePlayList_)
        return;
    frmLists lists(window_.ADO(), &window_);
    lists.setImages(window_.ImgDirTree());
    connect(&lists, &frmLists::RemovePlayList, this,
            [this](const QString &name, bool *removed) {
                const bool gone = removePlayList_(name);
                if (removed)
                    *removed = gone;
            });
    lists.RemoveEm();
}

void MainMenus::setPlayListRemover(PlayListRemover remover)
{
    // Stored before the handler is registered, so the command never runs without a remover.
    // Passing an empty remover later takes the handler away again.
    removePlayList_ = std::move(remover);
    if (removePlayList_)
        window_.Commands().setHandler(QStringLiteral("submnuRemovePlayList"), [this] { submnuRemovePlayList_Click(); });
    else
        window_.Commands().setHandler(QStringLiteral("submnuRemovePlayList"), {});
}
