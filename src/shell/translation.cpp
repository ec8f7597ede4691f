/*
 * Looks up texts in a language file whose path is shared by the whole program. GetTranslation
 * tells the observer, then goes through ReadIni and ReadIniFile and trims the result. The path and
 * the observer live in function-local statics, so they exist at first use whatever the order of
 * static initialisation.
 */
#include "shell/translation.h"

#include "platform/ini.h"
#include "shell/paths.h"

namespace {

QString &languageFile()
{
    static QString path;
    return path;
}

std::function<void(const TranslationLookup &)> &observer()
{
    static std::function<void(const TranslationLookup &)> watching;
    return watching;
}

// The first `n` characters, never splitting a character in two.
QString cut(const QString &text, qsizetype n)
{
    if (text.size() <= n)
        return text;
    // A high surrogate in the last kept place would lose its other half, so the cut moves one unit
    // forward and 198 units remain instead of 199.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

void SetLanguageFilePath(const QString &path)
{
    languageFile() = path;
}

QString LanguageFilePath()
{
    return languageFile();
}

QString ReadIniFile(const QString &file, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    const auto value = platform::ini::read(file, section, key);
    if (!value)
        return defaultValue;
    // Cutting first means that NULs which end up at the new end are removed too.
    return RTrimNulls(cut(*value, kMaxTranslationLength));
}

QString ReadIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadIniFile(languageFile(), section, key, defaultValue);
}

void SetTranslationObserver(std::function<void(const TranslationLookup &)> watcher)
{
    observer() = std::move(watcher);
}

QString GetTranslation(const QString &section, const QString &key, const QString &defaultValue,
                       CodePlace caller)
{
    // The observer hears of the request before the file is read, so it also learns of keys the
    // file lacks.
    if (observer())
        observer()(TranslationLookup{section, key, defaultValue, caller});
    return ReadIni(section, key, defaultValue).trimmed();
}

QString ExpandLineBreaks(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1String("%0A"), QLatin1String("\n"));
}
