#pragma once
// The steps of Tunedeck's start-up that need no window: registering the
// suite's file types and checking that the catalogue can be used.
#include <QLatin1String>
#include <QString>

#include "shell/catalogue_check.h"

class ADOclass;

// The oldest catalogue this program works with.
inline constexpr QLatin1String kMinimumCatalogueVersion("1.6.26");

// Tunedeck's check of the catalogue against its minimum.
CatalogueCheck CheckCatalogue(ADOclass &ado);
// The page that offers a sound catalogue and the upgrade.
QString DownloadPage();

// The type language files are a kind of.
inline constexpr QLatin1String kPlainText("text/plain");

// Registers the language files and the integrity reports as file types of
// the desktop, opened with its text editor and with Reportscope.
void RegisterSuiteFileTypes();
// The registered command that opens a language file: the desktop's text
// editor (the application it opens plain text with), else its own opener.
QString LanguageFileCommand();
