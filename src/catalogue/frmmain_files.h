#pragma once
// The file commands put into the catalogue window: the File menu's and the
// toolbar's commands on song files, the Tools menu's lists hand-over, the
// file and CD popups (cp_Click) and the export's progress in the status bar.
#include <QObject>
#include <QString>

#include "catalogue/cd_commands.h"
#include "catalogue/file_commands.h"

class Browsing;
class frmMain;

class CatalogueFiles : public QObject {
    Q_OBJECT
public:
    CatalogueFiles(frmMain &window, Browsing &browsing);

    FileCommands files;
    CDCommands cds;

    // The popups' click: the item's key, compared with letter case, names
    // the command; an unknown key does nothing.
    void cp_Click(int ItemNumber);
    void RunPopupItem(const QString &key);

private:
    frmMain &window_;
};
