#pragma once
// Whether the catalogue can be used by the program starting: its version,
// read from its Validations row, against the oldest the program works with,
// and, when it cannot be read, why. Tunedeck and Reportscope check it first
// thing and end when it fails; the messages are the same in both.
#include <QString>

class ADOclass;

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
// `minimumVersion`. Creates and changes nothing. Reasons name `program`. A
// database object that only reads (ReadOnly) needs no right to write.
CatalogueCheck CheckCatalogue(ADOclass &ado, const QString &minimumVersion, const QString &program);
// Tells the user why the catalogue cannot be used: a newer catalogue is
// needed; or it is damaged, with the offer of the download page; or the
// reason it cannot be opened.
void TellCatalogueProblem(const CatalogueCheck &check);
// The question a damaged catalogue gets, titled "Corrupted file": a sound one
// comes from the download page and the upgrade; Yes opens `downloadPage`.
// `icon` is a message-box icon style (none by default).
void OfferCatalogueDownload(const QString &downloadPage, int icon = 0);
// The page that offers a sound catalogue and the upgrade.
QString CatalogueDownloadPage();
