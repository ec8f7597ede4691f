/*
 * Shows the ID3v1 and ID3v2 tags of one MP3 file side by side, lets the user edit them or copy one
 * to the other, and writes them back on Ok. The file is read once when the window is built and
 * again just before writing; the first read supplies the old values, the second the raw tags to
 * rebuild from. Each pane's check box says whether that tag is to exist and drives the enabled
 * state of its controls. While a write runs, busy_ blocks a second write and any closing, since
 * events are still handled meanwhile.
 */
#include "tags/ui/frmEditTag.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "shell/translation.h"
#include "tags/ui/lyrics_box.h"
#include "tags/ui/tag_editor_list.h"

namespace {

const QString kTagEditor = QStringLiteral("TagEditor");

// The field labels' captions: the language file's keys and the English texts.
const char *const kFieldCaptions[] = {"Title", "Artist", "Album", "Year", "Genre", "Track", "Comment", "Lyrics"};

QString editorText(const char *key, const char *english)
{
    return GetTranslation(kTagEditor, QLatin1String(key), QLatin1String(english));
}

// Selects the list entry that equals the text, case included. For any other text the index becomes
// -1, which empties the edit field, so the free text has to be set after it.
void setGenre(QComboBox *box, const QString &text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index);
    if (index < 0)
        box->setEditText(text);
}

int otherPane(int index)
{
    return index == 1 ? 2 : 1;
}

} // namespace

frmEditTag::frmEditTag(const QString &File, bool FileMenu, const TagWriting &writing, TagEditorList *list,
                       QWidget *parent)
    : QWidget(parent, Qt::Dialog), file_(File), fileMenu_(FileMenu), writing_(writing), list_(list)
{
    setObjectName(QStringLiteral("frmEditTag"));
    // An accepted close also deletes the window, so a pointer kept elsewhere goes stale then.
    setAttribute(Qt::WA_DeleteOnClose);

    buildPane(1);
    buildPane(2);
    frmHeader_ = new QGroupBox(this);
    frmHeader_->setObjectName(QStringLiteral("frmHeader"));
    lblMPEGInfo_ = new QLabel(frmHeader_);
    lblMPEGInfo_->setObjectName(QStringLiteral("lblMPEGInfo"));
    // Plain text keeps a "<" in the header lines from being taken for markup.
    lblMPEGInfo_->setTextFormat(Qt::PlainText);
    lblMPEGInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMPEGInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *headerLayout = new QVBoxLayout(frmHeader_);
    headerLayout->addWidget(lblMPEGInfo_);

    cmdOk_ = new QPushButton(this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOk_, &QPushButton::clicked, this, &frmEditTag::cmdOk_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmEditTag::cmdCancel_Click);
    // Esc closes the window from any control, as the form took every key first.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &frmEditTag::cmdCancel_Click);

    auto *left = new QVBoxLayout;
    left->addWidget(panes_[0].ID3Info);
    left->addWidget(panes_[0].cmdToID3, 0, Qt::AlignRight);
    left->addWidget(frmHeader_, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(panes_[1].ID3Info, 1);
    right->addWidget(panes_[1].cmdToID3, 0, Qt::AlignRight);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Comes after the panes are built and before Translate, which shows loaded_.Header. Its V2 is
    // kept unchanged as the values before editing, which cmdOk_Click passes to the writer.
    loaded_ = ReadMP3Info(file_, false);
    Translate();
    SetHasID3Tag(1, loaded_.HasV1);
    SetHasID3Tag(2, loaded_.HasV2);
    showPane(1, ID3v1Pane(loaded_.V1));
    showPane(2, ID3v2Pane(loaded_.V2));
    // Noted here because paneTexts must give the lyrics back with the line ends they had in the
    // file.
    lyricsLineEnds_ = LineEndsOf(loaded_.V2.Lyrics);

    // A file listed from a catalogued disk is read-only here unless an opener
    // said the file stands on its own.
    if (!fileMenu_ && list_ && list_->HasRows())
        cmdOk_->setEnabled(list_->SelectedCell(QStringLiteral("Label")).value_or(QString()).isEmpty());
    resize(760, 540);
}

frmEditTag::~frmEditTag() = default;

// Builds pane 1 or 2 into panes_[index - 1]; the index also ends the object names, so pane 2 holds
// "txtTitle2".
void frmEditTag::buildPane(int index)
{
    Pane &p = panes_[index - 1];
    const QString n = QString::number(index);
    p.ID3Info = new QGroupBox(QStringLiteral("ID3v") + n, this);
    p.ID3Info->setObjectName(QStringLiteral("ID3Info") + n);
    p.ID3Info->setCheckable(true);
    // The handler reaches the fields and the copy button made further down, so nothing may toggle
    // the box before this method is done.
    connect(p.ID3Info, &QGroupBox::toggled, this, [this, index] { HasID3Tag_Click(index); });

    const auto line = [&](QLineEdit *&box, const char *name) {
        box = new QLineEdit(p.ID3Info);
        box->setObjectName(QLatin1String(name) + n);
        return box;
    };
    line(p.txtTitle, "txtTitle");
    line(p.txtArtist, "txtArtist");
    line(p.txtAlbum, "txtAlbum");
    line(p.txtYear, "txtYear");
    line(p.txtTrack, "txtTrack");
    line(p.txtComment, "txtComment");
    p.cmbGenre = new QComboBox(p.ID3Info);
    p.cmbGenre->setObjectName(QStringLiteral("cmbGenre") + n);
    p.cmbGenre->setEditable(true);
    p.cmbGenre->setInsertPolicy(QComboBox::NoInsert);
    // The ID3v2 genre may be any text: typed as typed, never completed.
    p.cmbGenre->setCompleter(nullptr);
    p.cmbGenre->setMaxVisibleItems(20);
    p.cmbGenre->addItems(GenreChoices());

    // The order must follow kFieldCaptions, since Translate matches labels to captions by
    // position: the fifth field is the genre box and the fifth caption "Genre".
    QWidget *fields[] = {p.txtTitle, p.txtArtist, p.txtAlbum, p.txtYear, p.cmbGenre, p.txtTrack, p.txtComment};
    auto *grid = new QGridLayout(p.ID3Info);
    int row = 0;
    for (QWidget *field : fields) {
        auto *label = new QLabel(p.ID3Info);
        label->setBuddy(field);
        p.labels.append(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // Lyrics exist in the ID3v2 pane only, as its eighth row and eighth caption; the other methods
    // therefore test txtLyrics for null before using it.
    if (index == 2) {
        p.txtLyrics = new LyricsBox(p.ID3Info);
        p.txtLyrics->setObjectName(QStringLiteral("txtLyrics2"));
        auto *label = new QLabel(p.ID3Info);
        label->setBuddy(p.txtLyrics);
        p.labels.append(label);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(p.txtLyrics, row, 1);
        grid->setRowStretch(row, 1);
    } else {
        // Typing stops at the widths of the ID3v1 fields; the genre box
        // jumps between the genres by their first letter.
        for (QLineEdit *box : {p.txtTitle, p.txtArtist, p.txtAlbum, p.txtComment, p.txtYear})
            box->installEventFilter(this);
        p.cmbGenre->installEventFilter(this);
        // Both the combo box and its inner line edit are filtered, so a key is caught whichever of
        // the two receives it.
        p.cmbGenre->lineEdit()->installEventFilter(this);
    }

    p.cmdToID3 = new QPushButton(this);
    p.cmdToID3->setObjectName(QStringLiteral("cmdToID3") + n);
    connect(p.cmdToID3, &QPushButton::clicked, this, [this, index] { cmdToID3_Click(index); });
}

void frmEditTag::Translate()
{
    setWindowTitle(editorText("TagEditor", "Tag Editor") + QStringLiteral(" - ") + file_);
    cmdOk_->setText(editorText("OkButton", "&Ok"));
    cmdCancel_->setText(editorText("CancelButton", "&Cancel"));
    frmHeader_->setTitle(editorText("MP3Header", "MPEG Info"));
    panes_[0].cmdToID3->setText(editorText("CopyToID3v2", "Copy to ID3v&2"));
    panes_[1].cmdToID3->setText(editorText("CopyToID3v1", "Copy to ID3v&1"));
    for (const Pane &p : panes_) {
        // Runs over the labels the pane has, seven for ID3v1 and eight for ID3v2, so the "Lyrics"
        // caption is reached in the second only.
        for (int i = 0; i < p.labels.size(); ++i) {
            const QLatin1String caption(kFieldCaptions[i]);
            p.labels[i]->setText(GetTranslation(QStringLiteral("ColumnHeaders"), caption, caption));
        }
    }
    lblMPEGInfo_->setText(MPEGInfoLines(loaded_.Header).join(u'\n'));
}

bool frmEditTag::HasID3Tag(int index) const
{
    return pane(index).ID3Info->isChecked();
}

// setChecked emits toggled only on a change. When the box already stands as asked, the handler is
// called directly, so the controls are brought into line either way; this matters at loading,
// where a new group box starts out checked.
void frmEditTag::SetHasID3Tag(int index, bool checked)
{
    QGroupBox *box = pane(index).ID3Info;
    if (box->isChecked() == checked)
        HasID3Tag_Click(index);
    else
        box->setChecked(checked);
}

void frmEditTag::HasID3Tag_Click(int index)
{
    EnableTagPane(index, HasID3Tag(index));
}

// Disabling leaves the texts in place, so ticking the box again brings them back.
void frmEditTag::EnableTagPane(int index, bool enabled)
{
    const Pane &p = pane(index);
    QWidget *controls[] = {p.txtTitle, p.txtArtist, p.txtAlbum, p.txtYear, p.txtTrack, p.txtComment, p.cmbGenre};
    for (QWidget *w : controls)
        w->setEnabled(enabled);
    if (p.txtLyrics)
        p.txtLyrics->setEnabled(enabled);
    for (QLabel *label : p.labels)
        label->setEnabled(enabled);
    // The button is a child of the window, not of the group box, so unticking the box would not
    // disable it by itself. Only a ticked tag can thus be copied.
    p.cmdToID3->setEnabled(enabled);
}

// Reads the texts whether or not the pane is ticked; leaving out an unticked tag is up to the
// caller.
TagPane frmEditTag::paneTexts(int index) const
{
    const Pane &p = pane(index);
    TagPane texts;
    texts.Title = p.txtTitle->text();
    texts.Artist = p.txtArtist->text();
    texts.Album = p.txtAlbum->text();
    texts.Year = p.txtYear->text();
    texts.Comment = p.txtComment->text();
    texts.Genre = p.cmbGenre->currentText();
    texts.Track = p.txtTrack->text();
    if (p.txtLyrics)
        texts.Lyrics = WithLineEnds(p.txtLyrics->Text(), lyricsLineEnds_);
    return texts;
}

void frmEditTag::showPane(int index, const TagPane &texts)
{
    const Pane &p = pane(index);
    p.txtTitle->setText(texts.Title);
    p.txtArtist->setText(texts.Artist);
    p.txtAlbum->setText(texts.Album);
    p.txtYear->setText(texts.Year);
    p.txtComment->setText(texts.Comment);
    p.txtTrack->setText(texts.Track);
    setGenre(p.cmbGenre, texts.Genre);
    if (p.txtLyrics)
        p.txtLyrics->SetText(texts.Lyrics);
}

// Ticks the target pane first, so that the copied texts land in enabled fields and the tag will be
// written. CopiedPane gets the target's present texts as well as the source's, and is told when
// the copy goes to ID3v1.
void frmEditTag::cmdToID3_Click(int index)
{
    const int target = otherPane(index);
    SetHasID3Tag(target, true);
    showPane(target, CopiedPane(paneTexts(index), paneTexts(target), target == 1));
}

// Esc arrives here even while the Cancel button is disabled; going through close() lets closeEvent
// refuse it during a write.
void frmEditTag::cmdCancel_Click()
{
    close();
}

void frmEditTag::closeEvent(QCloseEvent *event)
{
    // The writer lets events run; the window it works for must outlive it.
    if (busy_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmEditTag::cmdOk_Click()
{
    // Past this test the button is known to be enabled, which is why it may simply be enabled
    // again after the write without unlocking a read-only file.
    if (busy_ || !cmdOk_->isEnabled())
        return;
    const bool writeV1 = HasID3Tag(1);
    const bool writeV2 = HasID3Tag(2);
    // The track of a tag that is not written does not count.
    TagPane texts1 = paneTexts(1);
    TagPane texts2 = paneTexts(2);
    if (!writeV1)
        texts1.Track.clear();
    if (!writeV2)
        texts2.Track.clear();
    QString refusal;
    std::optional<ID3v1Info> v1 = ID3v1FromPane(texts1, &refusal);
    // The ID3v2 pane is converted only if ID3v1 went through, so the message shows the first
    // refusal.
    std::optional<ID3v2Info> v2 = v1 ? ID3v2FromPane(texts2, &refusal) : std::nullopt;
    if (!v1 || !v2) {
        platform::MsgBox(refusal, platform::vbExclamation);
        return;
    }
    // The writer may turn the genre texts into numbers; the list shows what was typed.
    const ID3v1Info typedV1 = *v1;
    const ID3v2Info typedV2 = *v2;

    busy_ = true;
    cmdOk_->setEnabled(false);
    cmdCancel_->setEnabled(false);
    // The writer rebuilds the file from its raw tags, so it needs them as they are now, not as
    // they were when the window opened. The old values still come from loaded_: an artist shown at
    // loading and emptied since is recognised by them as removed and loses its frame.
    const TagRead now = ReadMP3Info(file_, false);
    const WriteResult result = writing_.Write(*v1, *v2, loaded_.V2, now, file_, writeV1, writeV2);
    // Must be cleared before the close() below, which closeEvent would otherwise ignore.
    busy_ = false;
    cmdOk_->setEnabled(true);
    cmdCancel_->setEnabled(true);
    switch (result.Outcome) {
    case WriteOutcome::Failed:
        // The writer told why; the user's texts stay for another try.
        return;
    // Also reached when only the catalogue update failed: the file has changed, so the list shows
    // the new texts.
    case WriteOutcome::Written:
        refreshListRow(typedV1, typedV2);
        break;
    case WriteOutcome::NothingToDo:
        break;
    }
    close();
}

// The selection may have moved while the window was open, so the row is changed only if the
// selected one still has this file's path. The typed values are used, taken before the writer
// could alter the genres.
void frmEditTag::refreshListRow(const ID3v1Info &v1, const ID3v2Info &v2)
{
    if (!list_ || list_->SelectedCell(QStringLiteral("Path")) != file_)
        return;
    const ListRowTexts row = WrittenRowTexts(v1, v2);
    list_->SetSelectedCell(QStringLiteral("Title"), row.Title);
    list_->SetSelectedCell(QStringLiteral("Artist"), row.Artist);
    list_->SetSelectedCell(QStringLiteral("Album"), row.Album);
    list_->SetSelectedCell(QStringLiteral("Comment"), row.Comment);
    list_->SetSelectedCell(QStringLiteral("Year"), row.Year);
    list_->SetSelectedCell(QStringLiteral("Genre"), row.Genre);
}

// True when a typed character would exceed the ID3v1 field. Backspace and arrow keys carry no
// printable text and pass; so does a character typed over a selection, since it replaces text
// instead of adding to it.
bool frmEditTag::refusesKey(QLineEdit *box, const QString &typed) const
{
    if (typed.isEmpty() || !typed.front().isPrint() || box->hasSelectedText())
        return false;
    const int width = box == panes_[0].txtYear ? kID3v1YearWidth : kID3v1TextWidth;
    // A box already holding exactly the width is full, so the comparison includes equality.
    return box->text().size() >= width;
}

void frmEditTag::typeAheadGenre(QChar letter)
{
    QComboBox *box = panes_[0].cmbGenre;
    QStringList items;
    items.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    // The search starts from the entry equal to the shown text, or from -1 when the text is not in
    // the list. A negative answer leaves the box as it is.
    const int selected = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int found = NextGenreByLetter(items, selected, letter);
    if (found >= 0)
        box->setCurrentIndex(found);
}

// Installed on controls of the ID3v1 pane only. Returning true swallows the key; false lets the
// control handle it.
bool frmEditTag::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QComboBox *genre = panes_[0].cmbGenre;
    if (watched == genre || watched == genre->lineEdit()) {
        // Keys that move the focus or close the window keep their meaning.
        const int code = key->key();
        if (key->text().isEmpty() || code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Escape
            || code == Qt::Key_Return || code == Qt::Key_Enter)
            return false;
        // The text is known not to be empty here. Every key that gets this far is swallowed,
        // matched or not, so typing cannot put free text into the ID3v1 genre; arrow keys, having
        // no text, still work.
        typeAheadGenre(key->text().front());
        return true;
    }
    if (auto *box = qobject_cast<QLineEdit *>(watched))
        return refusesKey(box, key->text());
    return QWidget::eventFilter(watched, event);
}
