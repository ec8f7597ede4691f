#pragma once
// Shuttlebox's settings dialog: the source and target folders, each with a
// "..." button that opens the folder picker, the re-list choice, Save
// Settings (enabled while there are edits not saved) and Move, which moves
// with the folders as the boxes hold them.
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmSettings final : public QWidget {
    Q_OBJECT
public:
    explicit frmSettings(const QIcon &icon, QWidget *parent = nullptr);

    QGroupBox *frmSource;
    QGroupBox *frmTarget;
    std::array<QLineEdit *, 2> txtPath{};
    std::array<QPushButton *, 2> cmdBrowse{};
    QCheckBox *chkList;
    QPushButton *cmdSave;
    QPushButton *cmdMove;

Q_SIGNALS:
    void moveRequested(const QString &source, const QString &target, bool reList);
    // The user closed the dialog: the program ends.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdBrowse_Click(int index);
    void cmdSave_Click();
    void cmdMove_Click();
};
