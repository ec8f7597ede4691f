#pragma once
// "Technical Support": where users get help. The author's contact (a mail
// link to the support address and the instant-messenger number), and links
// to the online tutorials and forums, whose addresses the catalogue window
// builds: the window only asks for them, through signals.
#include <QDialog>

#include "shell/ui/translatable.h"

class LinkLabel;
class QGroupBox;
class QLabel;
class QPushButton;

class frmTechSupport : public QDialog, public Translatable {
    Q_OBJECT
public:
    explicit frmTechSupport(QWidget *parent = nullptr);
    ~frmTechSupport() override;

    void Translate() override;

    QLabel *Picture1 = nullptr;
    QLabel *lblTechSupport = nullptr;
    QGroupBox *frmContactInfo = nullptr;
    QLabel *lblContactAuthor = nullptr;
    QLabel *lblByEmail = nullptr;
    LinkLabel *lblEmail = nullptr;
    QLabel *lblICQ = nullptr;
    QLabel *Label5 = nullptr;
    QGroupBox *frmTutorials = nullptr;
    LinkLabel *lblVisitTutorials = nullptr;
    QGroupBox *frmForums = nullptr;
    LinkLabel *Picture2 = nullptr;
    LinkLabel *lblVisitForums = nullptr;
    QPushButton *cmdOk = nullptr;

Q_SIGNALS:
    // The catalogue window opens its tutorials or forums page.
    void TutorialsRequested();
    void ForumsRequested();

public Q_SLOTS:
    void lblEmail_Click();

private:
    void buildControls();
};

// The forums banner, drawn for the window.
QPixmap ForumsBanner(const QSize &size);
