#pragma once
// Reading the rows of the catalogue that is carried over, whatever its schema.
#include <QString>

#include "platform/ado/recordset.h"

// The number of rows, counted by stepping through them; 0 for a recordset at
// its end. Leaves the recordset at its end: callers move to the first row.
qint32 CountRows(ado::Recordset &rs);
// The current row's DuplicatedEntry as a 16-bit whole number; 0 when the
// column is missing, the value is Null or it is no such number.
qint16 ReadDuplicatedEntry(const ado::Recordset &rs);
// The same of a DuplicatedEntry value already read (invalid for a missing
// column): a reader of many rows finds the column once.
qint16 DuplicatedEntryOf(const QVariant &value);
// The current row's Disk_Label as text; empty when the column is missing or
// the value is Null.
QString ReadDiskLabel(const ado::Recordset &rs);
// A value as the text the old catalogue meant by it; Null and missing read as "".
QString TextOf(const QVariant &value);
