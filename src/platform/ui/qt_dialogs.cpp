#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QWidget *owner()
{
    return QApplication::activeWindow();
}

} // namespace

QStringList qtFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return out;
}

int QtDialogs::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(owner());
    box.setWindowTitle(titleOr(title));
    box.setText(prompt);
    box.setTextFormat(Qt::PlainText);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button { QMessageBox::StandardButton qt; MsgAnswer answer; };
    static const std::vector<std::vector<Button>> sets = {
        {{QMessageBox::Ok, vbOK}},
        {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}},
        {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}},
        {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}},
        {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}},
        {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}},
    };
    const auto &set = sets[(style & 7) < 6 ? (style & 7) : 0];
    QMessageBox::StandardButtons buttons;
    for (const Button &b : set)
        buttons |= b.qt;
    box.setStandardButtons(buttons);
    const size_t which = static_cast<size_t>((style >> 8) & 3);
    box.setDefaultButton(set[which < set.size() ? which : 0].qt);
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const int chosen = box.exec();
    QGuiApplication::restoreOverrideCursor();
    for (const Button &b : set)
        if (b.qt == chosen)
            return b.answer;
    // Closed with Escape or the title bar: the cancel button when there is one.
    for (const Button &b : set)
        if (b.answer == vbCancel || b.answer == vbNo)
            return b.answer;
    return set.front().answer;
}

bool QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                         QString *answer)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), titleOr(title), prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    if (answer)
        *answer = ok ? text : QString();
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

void QtDialogs::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
