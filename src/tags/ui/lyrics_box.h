#pragma once
// The lyrics text box of the tag editor and the lyrics windows. It holds its
// text with LF line ends, one character per line end, so that positions in
// the text it hands out are positions in the box.
#include <QPlainTextEdit>

class LyricsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LyricsBox(QWidget *parent = nullptr);

    // The text as typed, every line end an LF; nothing else is changed.
    QString Text() const;
    // Shows `text`, its CR LF and CR line ends as LF.
    void SetText(const QString &text);
    // Selects `length` characters from `start` (both clamped to the text) and
    // scrolls them into view.
    void Select(int start, int length);
    int Caret() const;
    void SetCaret(int position);
};
