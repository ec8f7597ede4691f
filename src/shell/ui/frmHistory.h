#pragma once
// The version history of the suite: one bold title per version and under it
// one line per change, led by a small picture of its kind, with a legend of
// the pictures above. The entries are data shipped in the program folder
// ("History.txt": one entry a line, its kind, a tab and its text).
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "shell/ui/icons.h"
#include "shell/ui/translatable.h"

class QHBoxLayout;
class QLabel;
class QTextBrowser;
class QTextDocument;

struct HistoryEntry {
    QString line;
    int kind = 0; // 1 bug fix, 2 new feature, 4 change, 8 removed, 16 new language caption; else none
    bool operator==(const HistoryEntry &) const = default;
};

// The entries of a history file's text: lines "kind<TAB>text"; other lines
// (comments, blank lines) are passed over.
QList<HistoryEntry> ParseHistory(const QString &text);
// The entries of the shipped file; none when it is missing.
QList<HistoryEntry> ReadHistoryFile(const QString &file);

// Appends one entry to the history text being built: "[b]title[/b]" for a
// line starting "[t]" (after an empty line unless it is the first), else the
// kind's marker ("<(BugFix)>", ...) and the line; lines end in CR.
void AddHistoryLine(QString &text, const QString &line, int kind);
// The name inside the first "<(" ... ")>" of `text` from `from` on, with the
// positions of the "<(" and of the ")>"; empty when there is none.
QString NextMarker(const QString &text, qsizetype &start, qsizetype &end, qsizetype from = 0);
// The built text as rich text: "[b]"/"[/b]" as bold, each marker as the
// picture of that name (a name without a picture stays as text), CR as a
// paragraph end.
void FillHistoryDocument(QTextDocument &document, const QString &built, const ImageList &pictures);
// The pictures of the five kinds, keyed by marker name, and "lt".
ImageList HistoryPictures();

class frmHistory : public QDialog, public Translatable {
    Q_OBJECT
public:
    explicit frmHistory(QWidget *parent = nullptr);
    explicit frmHistory(const QList<HistoryEntry> &entries, QWidget *parent = nullptr);
    ~frmHistory() override;

    void Translate() override;

    std::array<QLabel *, 5> pctReference{};
    std::array<QLabel *, 5> lblReference{};
    QTextBrowser *History = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scrollToNewest();
    void fitLegend();
    QHBoxLayout *legend_ = nullptr;
};
