#include "tags/ui/lyrics_box.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "tags/lyrics_text.h"

LyricsBox::LyricsBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    // The sung line stays marked while the user works in another window.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

QString LyricsBox::Text() const
{
    // The raw text keeps every character as typed (toPlainText would turn
    // no-break spaces into blanks); only the box's own line ends are mapped.
    QString text = document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

void LyricsBox::SetText(const QString &text)
{
    setPlainText(WithLF(text));
}

void LyricsBox::Select(int start, int length)
{
    const int size = document()->characterCount() - 1;
    const int from = std::clamp(start, 0, size);
    const int to = std::clamp(start + std::max(length, 0), from, size);
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int LyricsBox::Caret() const
{
    return textCursor().position();
}

void LyricsBox::SetCaret(int position)
{
    Select(position, 0);
}
