#pragma once
// The file list's rows from a recordset of catalogue rows (table MP3s): the
// column set, one row per file keyed "/" + its path, the "Label" cell from the
// CD descriptions, and the single warning row of an empty result. Which rows
// of the recordset are taken and where the "Label" text comes from are the
// caller's: a tree listing keeps the rows of the opened node, a search takes
// every row.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "catalogue/node_keys.h"
#include "platform/models/keyed_list_model.h"

class CDLabelCollection;
namespace ado {
class Recordset;
}

// The key of the warning row's column, and the warning row's text.
inline const QString kWarningKey = QStringLiteral("Warning");
QString NoItemsFoundText();

// The ten columns of a list of catalogue rows, captions from the language file.
QList<platform::ListColumn> CatalogueColumns();
// The two columns of the warning row.
QList<platform::ListColumn> WarningColumns();
// The four columns of a playlist's entries.
QList<platform::ListColumn> PlaylistColumns();
// The two columns of a list of nodes, the second under `caption`; a caption
// that is a column header names that header's key in `captionKey`.
QList<platform::ListColumn> NodeColumns(const QString &caption, const QString &captionKey = {});
// A change of language: the column headers of `list`, and the text of its
// warning row, in the new words. Rows, widths and order stay.
void RetextListing(platform::KeyedListModel &model);

// Whether the current row of a recordset is taken.
using RowFilter = std::function<bool(const ado::Recordset &row)>;
// The "Label" cell of a row from its Disk_Label value.
using LabelSource = std::function<QString(const QVariant &diskLabel)>;

// The rows of a tree listing that belong to the opened node of `field` and
// value (the key without its prefix): a text value begins the field's text
// regardless of letter case (an artist value may also stand anywhere in the
// artist); an empty value takes the rows whose field is empty or missing; a
// folder takes the files directly inside it, its letter case kept; an album
// under its artist and a CD take every row.
RowFilter NodeRowFilter(GroupField field, const QString &value);
// The CD's description for a Disk_Label that is the ID of a known CD; any
// other value (no CD, a CD no longer there) as its own text. `cds` must outlive the source.
LabelSource CDLabelSource(const CDLabelCollection &cds);
