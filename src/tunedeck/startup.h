#pragma once
// The steps of Tunedeck's start-up that need no window: registering the
// suite's file types and checking that the catalogue can be used.
#include <QLatin1String>
#include <QString>

class ADOclass;

// The oldest catalogue this program works with.
inline constexpr QLatin1String kMinimumCatalogueVersion("1.6.26");

enum class CatalogueStatus {
    Ok,
    TooOld,      // an older catalogue, or one whose version cannot be read
    Corrupted,   // missing, or not a database at all
    Unavailable, // there, but locked by another program or not readable and writable
};

struct CatalogueCheck {
    CatalogueStatus status = CatalogueStatus::Ok;
    QString reason;  // why, for Unavailable
    QString version; // the catalogue's, when read
};

// The catalogue file the database object points at.
QString CataloguePath(const ADOclass &ado);
// Reads the catalogue's version from its Validations row and compares it with
// the minimum. Creates and changes nothing.
CatalogueCheck CheckCatalogue(ADOclass &ado);
// Tells the user why the catalogue cannot be used: a newer catalogue is
// needed; or it is damaged, with the offer of the download page; or the
// reason it cannot be opened.
void TellCatalogueProblem(const CatalogueCheck &check);
// The page that offers a sound catalogue and the upgrade.
QString DownloadPage();

// Registers the language files and the integrity reports as file types of
// the desktop, opened with a text editor and with Reportscope.
void RegisterSuiteFileTypes();
// The desktop's text editor that language files open with.
QString TextEditorProgram();
