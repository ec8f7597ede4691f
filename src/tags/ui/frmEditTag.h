#pragma once
// The tag editor: one MP3 file's ID3v1 and ID3v2 tags side by side with the
// facts of its first MPEG frame. "&Ok" reads the file again and has the tag
// writer rewrite it; the catalogue list's row of the file follows. The window
// is modeless and unloads itself when it closes.
#include <QWidget>
#include <array>

#include "shell/ui/translatable.h"
#include "tags/mp3info.h"
#include "tags/lyrics_text.h"
#include "tags/tag_panes.h"
#include "tags/tag_writing.h"

class LyricsBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TagEditorList;

class frmEditTag : public QWidget, public Translatable {
    Q_OBJECT
public:
    // Loads `File`: both panes, the MPEG facts and which tags the file has.
    // `FileMenu` true: the file need not be the list's selected row (every
    // opener sets it). `list` (may be null) is the catalogue's file list; it
    // must outlive the window.
    frmEditTag(const QString &File, bool FileMenu, const TagWriting &writing, TagEditorList *list,
               QWidget *parent = nullptr);
    ~frmEditTag() override;

    QString File() const { return file_; }
    bool FileMenu() const { return fileMenu_; }

    void Translate() override;

    // The controls of pane 1 (ID3v1) and pane 2 (ID3v2).
    struct Pane {
        QGroupBox *ID3Info = nullptr; // checkable: its check box is HasID3Tag
        QLineEdit *txtTitle = nullptr;
        QLineEdit *txtArtist = nullptr;
        QLineEdit *txtAlbum = nullptr;
        QLineEdit *txtYear = nullptr;
        QLineEdit *txtTrack = nullptr;
        QLineEdit *txtComment = nullptr;
        QComboBox *cmbGenre = nullptr;
        LyricsBox *txtLyrics = nullptr; // pane 2 only
        QPushButton *cmdToID3 = nullptr; // copies this pane into the other
        QList<QLabel *> labels;
    };
    const Pane &pane(int index) const { return panes_[index - 1]; }
    QLabel *lblMPEGInfo() const { return lblMPEGInfo_; }
    QPushButton *cmdOk() const { return cmdOk_; }
    QPushButton *cmdCancel() const { return cmdCancel_; }

    bool HasID3Tag(int index) const;
    // Checks or clears the box, which runs HasID3Tag_Click.
    void SetHasID3Tag(int index, bool checked);

    void HasID3Tag_Click(int index);
    void cmdToID3_Click(int index);
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A window that is writing stays until the writer is done.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPane(int index);
    void EnableTagPane(int index, bool enabled);
    TagPane paneTexts(int index) const;
    void showPane(int index, const TagPane &texts);
    void refreshListRow(const ID3v1Info &v1, const ID3v2Info &v2);
    bool refusesKey(QLineEdit *box, const QString &typed) const;
    void typeAheadGenre(QChar letter);

    QString file_;
    bool fileMenu_ = false;
    TagWriting writing_;
    TagEditorList *list_ = nullptr;
    // The tags as the window loaded them: what the user changed is measured against these.
    TagRead loaded_;
    LineEnds lyricsLineEnds_ = LineEnds::LF;
    bool busy_ = false;

    std::array<Pane, 2> panes_;
    QGroupBox *frmHeader_ = nullptr;
    QLabel *lblMPEGInfo_ = nullptr;
    QPushButton *cmdOk_ = nullptr;
    QPushButton *cmdCancel_ = nullptr;
};
