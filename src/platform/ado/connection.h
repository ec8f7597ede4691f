#pragma once
// ADO's Connection and Command over SQLite, as the database object uses them.
//
// A Jet provider ("Microsoft.Jet.OLEDB.4.0" or "...3.51") opens the file named
// by the text's "Data Source" item; the file's content is an SQLite database.
// Other providers are not available here and fail to connect. Every connection
// on one file shares that file's pooled SQLite handle, so a connection opened
// while another has begun a transaction works inside that transaction.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ado/error.h"
#include "platform/ado/recordset.h"

namespace ado {

class Database;

enum ConnectModeEnum : int { adModeUnknown = 0, adModeRead = 1, adModeShareDenyNone = 16 };
enum CursorLocationEnum : int { adUseServer = 2, adUseClient = 3 };
enum CommandTypeEnum : int { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4 };
enum DataTypeEnum : int { adVariant = 12 };
enum ParameterDirectionEnum : int { adParamInput = 1 };

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString;
    // Sharing comes from the WAL journal whatever the mode; adModeRead opens
    // the file read-only, on a handle of its own that refuses every write.
    int Mode = adModeUnknown;
    int CursorLocation = adUseServer; // recordsets are always client-side copies

    Error Open();
    // Closing rolls back a transaction this connection began and left open.
    void Close();
    int State() const;

    // BEGIN IMMEDIATE: the write lock is taken at once, so the work inside can
    // never fail half-way for want of it.
    Error BeginTrans();
    Error CommitTrans();
    Error RollbackTrans();
    // SQLite's own state of the shared handle.
    bool InTransaction() const;

    // Runs one statement (Jet dialect) with its values bound in order.
    Error Execute(const QString &sql, const QVariantList &values = {}, RecordsetPtr *rows = nullptr);
    // Runs one statement like Execute, handing each row to `row` as it is
    // read (a recordset of that one row) until `row` returns false; no row
    // is kept, so a table of any size takes the room of one row.
    Error ExecuteEach(const QString &sql, const QVariantList &values, const std::function<bool(const Recordset &)> &row);
    // Runs one statement, handing its rows to `row` as they come (none kept).
    Error Read(const QString &sql, const QVariantList &values, const RowReader &row);
    // Runs the saved query `name` with its values bound in order: what a
    // stored-procedure Command does, without building its parameters.
    Error ExecuteSaved(const QString &name, const QVariantList &values, RecordsetPtr *rows = nullptr);

    // The file of an open connection.
    QString DataSource() const;

private:
    friend class Command;
    std::shared_ptr<Database> db_;
    bool ownsTransaction_ = false;
};

struct Parameter {
    QString Name;
    int Type = adVariant;
    int Direction = adParamInput;
    long Size = 0;
    QVariant Value;
};

// A command on an open connection. With adCmdStoredProc the text is the name
// of a saved query: a row of the database's SavedQueries table (Name, SQL)
// whose SQL takes the parameters' values in the order they were appended.
class Command {
public:
    Connection *ActiveConnection = nullptr;
    int CommandType = adCmdText;
    QString CommandText;
    std::vector<Parameter> Parameters;

    static Parameter CreateParameter(const QString &name, int type, int direction, long size,
                                     const QVariant &value);
    // `rows` gets the recordset of a statement that yields columns.
    Error Execute(RecordsetPtr *rows = nullptr);
};

// Closes the pooled SQLite handles that no connection holds, so a file can be
// replaced or removed.
void closeIdleDatabases();

// The page cache of each SQLite handle opened from now on, in KiB (64 MiB
// unless set). It pays for a program that looks rows up again and again; one
// that reads the catalogue once through, row by row, keeps pages it never
// reads again, and SQLite lets a sort hold as much as the cache in memory.
void setPageCacheKiB(int kib);

} // namespace ado
