#include "catalogue/ui/search_command.h"

#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmmain.h"

SearchCommand::SearchCommand(frmMain &window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("SearchCommand"));
    window_.Commands().setHandler(QStringLiteral("submnuSearch"), [this] { submnuSearch_Click(); });
    // The program ends with the catalogue window; the search window goes with it.
    connect(&window_, &frmMain::unloaded, this, [this] {
        if (search_)
            search_->close();
    });
}

SearchCommand::~SearchCommand()
{
    delete search_.data();
}

frmSearch *SearchCommand::Window() const
{
    return search_;
}

void SearchCommand::submnuSearch_Click()
{
    if (!search_) {
        // No parent: the window has its own place on the desktop and in the task bar.
        search_ = new frmSearch(window_.ADO(), window_.Browse(), &window_.ImgDirTree());
        search_->setWindowIcon(window_.windowIcon());
        frmSearch *made = search_;
        connect(made, &frmSearch::unloaded, this, [this, made] {
            if (search_ == made)
                search_.clear();
        });
    }
    search_->show();
    search_->raise();
    search_->activateWindow();
}
