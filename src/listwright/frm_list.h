#pragma once
// Listwright's one window: a small progress window that stays on screen while
// a run makes the lists, then the program ends. Closing it stops the run and
// keeps every earlier list as it was.
#include <QWidget>

#include "db/adoclass.h"
#include "listwright/listing_view.h"

class QLabel;
class QProgressBar;

class frmList : public QWidget, public ListingView {
    Q_OBJECT
public:
    explicit frmList(QWidget *parent = nullptr);
    ~frmList() override;

    // The run for the command line (the program's arguments joined by single
    // blanks); returns the process's exit status.
    int Form_Load(const QString &commandLine);

    // Points the database object at the program folder's catalogue, with the
    // connection text Listwright.ini may hold.
    static void SetADOFields(ADOclass &ADO);

    void SetProgress(const QString &text, bool step) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    int progressValue() const override;
    int progressMaximum() const override;
    void setCaption(const QString &caption) override;
    QImage logo() const override;
    bool stopped() const override { return stopped_; }

    QLabel *lblProgress = nullptr;
    QProgressBar *PB = nullptr;
    QLabel *pctGIF = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ADOclass ADO;
    QImage logo_;
    bool stopped_ = false;
};

// The logo's file in the program folder.
QString LogoFile();
// The program's picture: its windows' icon.
QIcon ListwrightIcon();
