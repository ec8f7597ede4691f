#pragma once
// The catalogue window's Search command (Tools > Search and the toolbar's
// search button): the search window is made on first use and shown beside
// the catalogue window, modeless and without an owner; while it is open the
// command brings it to the front. A window that was closed is gone: the next
// Search makes a new one.
#include <QObject>
#include <QPointer>

class frmMain;
class frmSearch;

class SearchCommand : public QObject {
    Q_OBJECT
public:
    // Registers the handler of "submnuSearch"; the object is the window's child.
    explicit SearchCommand(frmMain &window);
    ~SearchCommand() override;

    void submnuSearch_Click();
    // The open search window, if any.
    frmSearch *Window() const;

private:
    frmMain &window_;
    QPointer<frmSearch> search_;
};
