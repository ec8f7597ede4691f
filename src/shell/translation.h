#pragma once
// Translation lookup in the language file in use. Every text a user sees in a
// translated window is looked up with its English text as the default, so the
// programs run in English without any language file.
//
// Language files are ini files (extension ".wlg") in the program folder, read
// as UTF-8, or Windows-1252 when they are not valid UTF-8. Section and key
// names compare without regard to case. In values, "%0A" stands for a line
// break (ExpandLineBreaks) and words between dollar signs ("$Field$",
// "$DiskType$", "$Label$") are placeholders the caller fills after the lookup.
#include <QString>
#include <functional>

// A value read from a language file keeps at most this many characters.
inline constexpr int kMaxTranslationLength = 199;

// The language file every lookup reads: the program's one shared choice, set
// at start-up and at each change of language (AppSettings::LanguageFilePath).
// Each lookup reads the file anew, so an edited file is seen at once.
void SetLanguageFilePath(const QString &path);
QString LanguageFilePath();

// The value of `key` in `section` of `file`, cut to its first 199 characters
// and without trailing NULs; `defaultValue` when the file (or a folder in its
// place), the section or the key is missing. An empty value is the empty text.
QString ReadIniFile(const QString &file, const QString &section, const QString &key,
                    const QString &defaultValue);
// ReadIniFile on the language file in use.
QString ReadIni(const QString &section, const QString &key, const QString &defaultValue);
// Where in the code a text was asked for. The compiler's builtins fill it in
// where std::source_location is not there to do so (clang before 15 with
// libstdc++, as the fuzz build uses).
struct CodePlace {
    const char *file;
    int line;
};

// ReadIni with blanks removed at both ends.
QString GetTranslation(const QString &section, const QString &key, const QString &defaultValue,
                       CodePlace caller = {__builtin_FILE(), __builtin_LINE()});

// One text asked for: which, with what English default, and from where in the
// code. A language file must hold every key some window asks for; the tests
// watch the lookups to know them all, keys built at run time included.
struct TranslationLookup {
    QString section;
    QString key;
    QString defaultValue;
    CodePlace caller;
};
// Called on every GetTranslation from now on; an empty function stops it.
void SetTranslationObserver(std::function<void(const TranslationLookup &)> observer);
// Each "%0A" as a line break, for message boxes.
QString ExpandLineBreaks(const QString &text);
