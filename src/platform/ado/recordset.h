#pragma once
// A detached, client-side recordset: every row is read into memory when the
// statement runs, so it outlives the connection it came from. Nothing is ever
// written back through it.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ado {

enum ObjectState : int { adStateClosed = 0, adStateOpen = 1 };

class FieldList {
public:
    int Count() const { return int(names_.size()); }
    QString Name(int index) const { return names_.value(index); }
    // The index of a field by name, without regard to case; -1 when missing.
    int IndexOf(const QString &name) const;

private:
    friend class Recordset;
    friend std::shared_ptr<const FieldList> makeFieldList(const QStringList &names);
    QStringList names_;
    QHash<QString, int> byFoldedName_;
};

std::shared_ptr<const FieldList> makeFieldList(const QStringList &names);

class Recordset {
public:
    // An unopened recordset: State closed, no fields, no rows.
    Recordset() = default;
    Recordset(const QStringList &names, std::vector<QVariant> cells);
    // Rows of a statement whose field list is shared by all its recordsets.
    Recordset(std::shared_ptr<const FieldList> fields, std::vector<QVariant> cells);

    int State() const { return open_ ? adStateOpen : adStateClosed; }
    const FieldList &Fields() const { return *fields_; }
    // "EOF" is the C library's macro, hence the spelling. True past the last
    // row, and always on an empty or closed recordset.
    bool Eof() const { return !open_ || row_ >= rows_; }
    bool Bof() const { return !open_ || rows_ == 0; }
    long RecordCount() const { return open_ ? long(rows_) : 0; }
    void MoveFirst() { row_ = 0; }
    void MoveNext()
    {
        if (row_ < rows_)
            ++row_;
    }
    void Close();

    // The current row's value of a field; Null for an SQL NULL, Empty when
    // the field is missing or there is no current row.
    QVariant Value(int index) const;
    QVariant Value(const QString &name) const;
    QVariant operator()(const QString &name) const { return Value(name); }

private:
    static std::shared_ptr<const FieldList> noFields();
    bool open_ = false;
    std::shared_ptr<const FieldList> fields_ = noFields();
    std::vector<QVariant> cells_; // row after row
    qsizetype rows_ = 0;
    qsizetype row_ = 0;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

// Reads the rows of a statement as they come, none of them kept: a row's
// values (by field index) hold until the next row. Answers false to stop.
using RowReader = std::function<bool(const FieldList &fields, const std::vector<QVariant> &values)>;

} // namespace ado
