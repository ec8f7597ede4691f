/*
 * Provides ADO-style Connection and Command objects on top of a Database held through a shared
 * pointer. Open() reads the connection string and acquires the database, statements are passed on
 * to it, and while none is held they return closedError(). A Command collects its parameter values
 * and runs through its ActiveConnection. ownsTransaction_ records that this object began the
 * transaction, which decides whether Close() rolls it back.
 */
#include "platform/ado/connection.h"

#include "platform/ado/connectionstring.h"
#include "platform/ado/database.h"

namespace ado {
namespace {

// Whole names are compared, ignoring case: "microsoft.jet.oledb.4.0" passes, "Microsoft.Jet.OLEDB"
// does not.
bool isJetProvider(const QString &provider)
{
    return provider.compare(QLatin1StringView("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0
        || provider.compare(QLatin1StringView("Microsoft.Jet.OLEDB.3.51"), Qt::CaseInsensitive) == 0;
}

Error closedError()
{
    return {kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed.")};
}

} // namespace

Connection::~Connection()
{
    Close();
}

Error Connection::Open()
{
    if (db_)
        return {kObjectOpen, QStringLiteral("Operation is not allowed when the object is open.")};
    // A program opens the same text for every statement it runs: its items
    // are read once.
    struct Items {
        QString text;
        bool jet = false;
        QString source;
    };
    // One per thread, so it needs no lock. The null test marks a cache not yet filled: a null
    // QString equals an empty one, so an empty ConnectionString would otherwise pass for already
    // read.
    thread_local Items last;
    if (last.text.isNull() || last.text != ConnectionString) {
        // Without a Provider item ADO takes the ODBC provider, which is not here either.
        last.jet = isJetProvider(connectionItem(ConnectionString, QStringLiteral("Provider")));
        last.source = connectionItem(ConnectionString, QStringLiteral("Data Source"));
        last.text = ConnectionString;
    }
    if (!last.jet)
        return {kProviderNotFound, QStringLiteral("Provider cannot be found. It may not be properly installed.")};
    Error error;
    db_ = Database::acquire(last.source, &error,
                            Mode == adModeRead ? Database::Access::ReadOnly : Database::Access::ReadWrite);
    return error;
}

void Connection::Close()
{
    // A transaction this object did not begin is left alone. The database is asked as well, since
    // SQLite may have ended the transaction itself after a serious error.
    if (db_ && ownsTransaction_ && db_->inTransaction())
        db_->exec("ROLLBACK");
    ownsTransaction_ = false;
    db_.reset();
}

int Connection::State() const
{
    return db_ ? adStateOpen : adStateClosed;
}

Error Connection::BeginTrans()
{
    if (!db_)
        return closedError();
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
    // write inside the transaction. A second BEGIN fails in SQLite and leaves ownsTransaction_ as
    // it was.
    const Error error = db_->exec("BEGIN IMMEDIATE");
    if (!error)
        ownsTransaction_ = true;
    return error;
}

Error Connection::CommitTrans()
{
    if (!db_)
        return closedError();
    const Error error = db_->exec("COMMIT");
    // A COMMIT refused because the file is busy leaves the transaction open, so ownership stays
    // and Close() can still roll it back.
    if (!error)
        ownsTransaction_ = false;
    return error;
}

Error Connection::RollbackTrans()
{
    if (!db_)
        return closedError();
    ownsTransaction_ = false;
    // A statement that failed badly may have ended the transaction already.
    if (!db_->inTransaction())
        return {};
    return db_->exec("ROLLBACK");
}

bool Connection::InTransaction() const
{
    // Asks the database and not ownsTransaction_, so a transaction this object did not begin
    // counts too.
    return db_ && db_->inTransaction();
}

Error Connection::Execute(const QString &sql, const QVariantList &values, RecordsetPtr *rows)
{
    if (!db_) {
        // `rows` receives a new Recordset even on this failure, so the caller does not find a null
        // or earlier one there.
        if (rows)
            *rows = std::make_shared<Recordset>();
        return closedError();
    }
    return db_->execute(sql, values, rows);
}

Error Connection::ExecuteEach(const QString &sql, const QVariantList &values,
                              const std::function<bool(const Recordset &)> &row)
{
    const std::shared_ptr<Database> db = db_;
    return db ? db->eachRow(sql, values, row) : closedError();
}

Error Connection::Read(const QString &sql, const QVariantList &values, const RowReader &row)
{
    // Held here: the reader may close this connection while the rows come.
    const std::shared_ptr<Database> db = db_;
    return db ? db->read(sql, values, row) : closedError();
}

QString Connection::DataSource() const
{
    return db_ ? db_->path() : QString();
}

Parameter Command::CreateParameter(const QString &name, int type, int direction, long size,
                                   const QVariant &value)
{
    return {name, type, direction, size, value};
}

Error Connection::ExecuteSaved(const QString &name, const QVariantList &values, RecordsetPtr *rows)
{
    QString sql;
    // The name only selects the SQL text; from there the call runs just as Execute() does.
    const Error error = db_ ? db_->savedQuery(name, &sql) : closedError();
    if (!error)
        return db_->execute(sql, values, rows);
    if (rows)
        *rows = std::make_shared<Recordset>();
    return error;
}

Error Command::Execute(RecordsetPtr *rows)
{
    if (!ActiveConnection || !ActiveConnection->db_) {
        if (rows)
            *rows = std::make_shared<Recordset>();
        return closedError();
    }
    // Only the values are passed on, not names, types, directions or sizes, so the order of
    // Parameters decides which value goes where: the first appended is the first in the list.
    QVariantList values;
    values.reserve(qsizetype(Parameters.size()));
    for (const Parameter &p : Parameters)
        values.append(p.Value);
    if (CommandType == adCmdStoredProc)
        return ActiveConnection->ExecuteSaved(CommandText, values, rows);
    return ActiveConnection->Execute(CommandText, values, rows);
}

void closeIdleDatabases()
{
    Database::closeIdle();
}

void setPageCacheKiB(int kib)
{
    Database::setPageCache(kib);
}

} // namespace ado
