#include "tags/rewrite_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace tags {
namespace {

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool renameOver(const QString &from, const QString &to, QString &error)
{
    std::error_code code;
    std::filesystem::rename(nativePath(from), nativePath(to), code);
    if (code) {
        error = QString::fromLocal8Bit(code.message().c_str());
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<QIODevice> RewriteFiles::openForReading(const QString &path, QString &error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        error = file->errorString();
        return nullptr;
    }
    return file;
}

std::unique_ptr<QFileDevice> RewriteFiles::createNew(const QString &path, QString &error)
{
    QFile::remove(path);
    auto file = std::make_unique<QFile>(path);
    // NewOnly never opens what is already there, a link planted meanwhile included.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file->errorString();
        return nullptr;
    }
    return file;
}

bool RewriteFiles::copy(const QString &from, const QString &to, QString &error)
{
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part)) {
        error = source.errorString();
        QFile::remove(part);
        return false;
    }
    if (!renameOver(part, to, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool RewriteFiles::makeFolder(const QString &folder, QString &error)
{
    if (QDir().mkpath(folder))
        return true;
    error = QStringLiteral("The folder '%1' could not be made.").arg(folder);
    return false;
}

bool RewriteFiles::replace(const QString &from, const QString &to, QString &error)
{
    if (QFileInfo::exists(to))
        QFile::setPermissions(from, QFile::permissions(to));
    return renameOver(from, to, error);
}

bool RewriteFiles::remove(const QString &path)
{
    return QFile::remove(path);
}

bool RewriteFiles::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

RewriteFiles &systemFiles()
{
    static RewriteFiles files;
    return files;
}

} // namespace tags
