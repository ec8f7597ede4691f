/*
 * Serves the program's dialog requests with modal Qt dialogs, translating numeric style codes,
 * pipe-separated filters and one-based filter numbers into Qt's terms and the results back.
 * Message, input, open and save requests each build a dialog on the stack, owned by the active
 * window, and block in exec() until the user answers. Nothing is kept between calls except the
 * cursor, which lives on the application's override stack and so needs paired calls.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>

#include "platform/ui/message_window.h"

namespace platform {
namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget *owner()
{
    return QApplication::activeWindow();
}

// Qt's input box, as wide as its whole title, as the message boxes are.
class InputWindow : public QInputDialog {
public:
    using QInputDialog::QInputDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        // Widened before the dialog centres itself on its owner.
        if (!event->spontaneous()) {
            // Only raises the minimum width, so a larger one already set stays. Spontaneous show
            // events, which come from the window system, leave the width as it is.
            if (const QScreen *screen = DialogScreen(*this))
                setMinimumWidth(std::max(minimumWidth(), TitleFittingWidth(*this, *screen)));
        }
        QInputDialog::showEvent(event);
    }
};

} // namespace

// Takes the parts in pairs: "MP3 Files (*.mp3)|*.mp3;*.m3u" gives "MP3 Files (*.mp3 *.m3u)". A
// last part without a partner is dropped, and an empty filter gives an empty list. Closing
// brackets that hold neither a star nor a dot, as in "Songs (old)", stay in the description.
QStringList qtFilters(const QString &filter)
{
    // A description that shows patterns of its own ("MP3 Files (*.mp3)") has
    // them replaced by the filter's, so they show once and are the ones used.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*[*.][^()]*\\)\\s*$"));
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString description = parts[i];
        description.remove(shownPatterns);
        out << description + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return out;
}

// The style packs three choices: the low three bits pick the buttons, the bits under 0x70 the
// icon, and bits 8 and 9 the default button. For example 292 is 4 + 32 + 256: Yes and No, the
// question icon, and the second button, No, as the default.
int QtDialogs::messageBox(const QString &prompt, int style, const QString &title)
{
    using Button = QDialogButtonBox::StandardButton;
    MessageWindow::Icon icon = MessageWindow::Icon::None;
    switch (style & 0x70) {
    case vbCritical: icon = MessageWindow::Icon::Critical; break;
    case vbQuestion: icon = MessageWindow::Icon::Question; break;
    case vbExclamation: icon = MessageWindow::Icon::Warning; break;
    case vbInformation: icon = MessageWindow::Icon::Information; break;
    default: break;
    }
    struct Choice { Button qt; MsgAnswer answer; };
    // The row number is the button code itself, so the order of the rows matters. Within a row,
    // the order decides which button a default number means.
    static const std::vector<std::vector<Choice>> sets = {
        {{QDialogButtonBox::Ok, vbOK}},
        {{QDialogButtonBox::Ok, vbOK}, {QDialogButtonBox::Cancel, vbCancel}},
        {{QDialogButtonBox::Abort, vbAbort}, {QDialogButtonBox::Retry, vbRetry}, {QDialogButtonBox::Ignore, vbIgnore}},
        {{QDialogButtonBox::Yes, vbYes}, {QDialogButtonBox::No, vbNo}, {QDialogButtonBox::Cancel, vbCancel}},
        {{QDialogButtonBox::Yes, vbYes}, {QDialogButtonBox::No, vbNo}},
        {{QDialogButtonBox::Retry, vbRetry}, {QDialogButtonBox::Cancel, vbCancel}},
    };
    // Codes 6 and 7 have no row and fall back to OK alone.
    const auto &set = sets[(style & 7) < 6 ? (style & 7) : 0];
    QDialogButtonBox::StandardButtons buttons;
    for (const Choice &b : set)
        buttons |= b.qt;
    const size_t which = static_cast<size_t>((style >> 8) & 3);
    MessageWindow box(titleOr(title), prompt, icon, buttons, set[which < set.size() ? which : 0].qt, owner());
    // Pushed over a wait cursor that setBusy() may have set, so the user sees an arrow while
    // answering; popping it brings the former cursor back.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
    for (const Choice &b : set)
        if (b.qt == box.clicked())
            return b.answer;
    // Closed with Escape or the title bar: the cancel button when there is one.
    for (const Choice &b : set)
        if (b.answer == vbCancel || b.answer == vbNo)
            return b.answer;
    // Reached by OK alone, which answers OK, and by Abort, Retry, Ignore, which answers Abort.
    return set.front().answer;
}

bool QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                         QString *answer)
{
    InputWindow box(owner());
    box.setWindowTitle(titleOr(title));
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultText);
    const bool ok = box.exec() == QDialog::Accepted;
    // The caller may pass null. Cancelling overwrites the string with an empty one, so only the
    // return value tells a cancel from an empty text that was accepted.
    if (answer)
        *answer = ok ? box.textValue() : QString();
    return ok;
}

QStringList QtDialogs::openFiles(const FileRequest &request)
{
    QFileDialog dialog(owner(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request counts filters from 1: a filterIndex of 2 selects filters[1]. Zero or a
        // number past the end selects the first filter.
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.front()));
    }
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::saveFile(const FileRequest &request)
{
    QFileDialog dialog(owner(), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = qtFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // An accepted name is returned as a full path; an empty string means that nothing was chosen.
    return dialog.selectedFiles().front();
}

QString QtDialogs::chooseFolder(const QString &title, const QString &startDir)
{
    return QFileDialog::getExistingDirectory(owner(), title, startDir);
}

int QtDialogs::showModal(QDialog &dialog)
{
    return dialog.exec();
}

// Override cursors form a stack, so calls must pair up: after two calls with true, the wait cursor
// stays until the second call with false.
void QtDialogs::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
