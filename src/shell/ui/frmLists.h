#pragma once
// "Winamp's PlayLists": lists the playlists registered in the catalogue's
// Lists table and removes the chosen one. The removal itself (every Lists row
// of that name and its node in the catalogue tree) belongs to the catalogue
// window, which the dialog asks through RemovePlayList; the playlist file is
// never touched. The texts are fixed: no Translate.
#include <QDialog>
#include <QString>

#include "shell/ui/icons.h"

class ADOclass;
class QPushButton;
class QTreeWidget;

class frmLists : public QDialog {
    Q_OBJECT
public:
    explicit frmLists(ADOclass &ado, QWidget *parent = nullptr);
    ~frmLists() override;

    // Fills the list from the catalogue and shows the dialog modally; returns
    // when it is closed.
    void RemoveEm();

    // The pictures of the list (its "M3U"); the file type's picture when not given.
    void setImages(const ImageList &images) { images_ = images; }

    QTreeWidget *LV = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdDone = nullptr;

Q_SIGNALS:
    // The catalogue window removes every Lists row named `name` and the tree
    // node "&" + name, and sets `*removed` to whether the rows went. Nothing
    // connected: nothing is removed.
    void RemovePlayList(const QString &name, bool *removed);

public Q_SLOTS:
    void cmdRemove_Click();
    void cmdDone_Click();

private:
    void fill();

    ADOclass &ado_;
    ImageList images_;
};
