#include "db/adoclass.h"

#include <QStringList>

#include "db/sql_literals.h"
#include "platform/ado/sqltext.h"
#include "platform/appfolder.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/ini.h"

using namespace ado;
using namespace sql_literals;

Parametros::Parametros(const QStringList &values) : given_(true), array_(true)
{
    for (const QString &v : values)
        values_.append(v);
}

Parametros::Parametros(const QVariant &value) : given_(true)
{
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        array_ = true;
        values_ = value.toList();
    } else {
        values_.append(value);
    }
}

ADOclass::ADOclass() = default;
ADOclass::~ADOclass() = default;

// ---- ini files -------------------------------------------------------------

QVariant ADOclass::GetIniStr(const QString &lpFileName, const QString &lpAppName,
                             const QString &lpKeyName, const QString &lpDefault, int *Length)
{
    const bool tiny = Length && *Length == 1;
    if (Length && !tiny)
        *Length = 5000;
    const int buffer = tiny ? 1 : 5000;
    const QString value = platform::ini::read(lpFileName, lpAppName, lpKeyName).value_or(lpDefault);
    // The buffer keeps its last place for the closing NUL.
    const QString copied = value.left(buffer - 1);
    if (copied.isEmpty())
        return {};
    return Trim0(copied);
}

QVariant ADOclass::PutIniStr(const QString &lpFileName, const QString &lpAppName,
                             const QString &lpKeyName, const QString &lpString)
{
    platform::ini::write(lpFileName, lpAppName, lpKeyName, lpString);
    return {};
}

QVariant ADOclass::Trim0(const QString &e0)
{
    qsizetype end = e0.size();
    while (end > 0 && e0.at(end - 1) == QChar(u'\0'))
        --end;
    return e0.left(end);
}

// ---- configuration and connection --------------------------------------------

QVariant ADOclass::Initialize()
{
    GetStringConnection();
    return {};
}

QString ADOclass::GetAppDir()
{
    QString folder = platform::appFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString ADOclass::GetStringConnection(const QString &)
{
    if (connectionText_) {
        if (const QString stored = connectionText_(*this); !stored.isEmpty()) {
            if (QString text = ExpandConnectionTags(stored).toString(); !text.isEmpty())
                return text;
        }
    }
    switch (tLectura) {
    case LecturaJet351:
    case LecturaJet40:
        if (dirBase_.isEmpty())
            dirBase_ = GetAppDir();
        // Every statement asks for the text: it is built again only when
        // what it is built from has changed.
        if (jetText_.kind != tLectura || jetText_.dirBase != dirBase_ || jetText_.dataBaseName != dataBaseName_) {
            jetText_ = {tLectura, dirBase_, dataBaseName_,
                        tLectura == LecturaJet351
                            ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=")
                                  + dirBase_ + dataBaseName_ + QStringLiteral(".mdb;Jet OLEDB")
                            : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dirBase_ + dataBaseName_
                                  + QStringLiteral(".mdb;Persist Security Info=False;Jet OLEDB")};
        }
        return jetText_.text;
    case LecturaSQLServer:
        if (sqlIntegratedSecurity_)
            return QStringLiteral("Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=")
                + dataBaseName_ + QStringLiteral(";Data Source=") + sqlServerName_;
        return QStringLiteral("driver={SQL Server};uid=") + sqlUserID_ + QStringLiteral(";pwd=") + sqlPass_
            + QStringLiteral(";server=") + sqlServerName_ + QStringLiteral(";dataBase=") + dataBaseName_;
    case LecturaDBase:
        return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=dBASE Files;"
                              "Initial Catalog=")
            + dirBase_;
    default: return {};
    }
}

QString ADOclass::GetProviderAndDataSource()
{
    const QString text = GetStringConnection();
    const QString first = text.left(text.indexOf(u';') + 1);
    const qsizetype at = text.indexOf(QLatin1String("DATA SOURCE"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return first;
    const qsizetype end = text.indexOf(u';', at);
    return first + text.mid(at, end < 0 ? -1 : end - at);
}

QString ADOclass::GetBaseName(const QString &SQLStatement)
{
    // The table of other applications' databases that this mode was made for
    // is empty here: no program of the suite uses the mode.
    if (dataBaseName_.compare(SQLStatement, Qt::CaseInsensitive) == 0)
        return dirBase_ + dataBaseName_ + (tLectura != LecturaSQLServer ? QStringLiteral(".mdb;") : QString());
    return {};
}

QVariant ADOclass::ExpandConnectionTags(const QString &text)
{
    QString out = text;
    const QString dirTag = QStringLiteral("[DIRBASE]");
    if (const qsizetype at = out.indexOf(dirTag, 0, Qt::CaseInsensitive); at >= 0) {
        QString folder = dirBase_.isEmpty() ? GetAppDir() : dirBase_;
        if (!folder.endsWith(u'/'))
            folder += u'/';
        out.replace(at, dirTag.size(), folder);
    }
    const QString nameTag = QStringLiteral("[NOMBREBASE]");
    if (const qsizetype at = out.indexOf(nameTag, 0, Qt::CaseInsensitive); at >= 0) {
        if (dataBaseName_.isEmpty()) {
            platform::MsgBox(QStringLiteral("No se determinó el nombre de la base de datos"), platform::vbOKOnly);
            return QString();
        }
        out.replace(at, nameTag.size(), dataBaseName_);
    }
    return out;
}

bool ADOclass::connectionOpen() const
{
    return connection_ && connection_->State() == adStateOpen;
}

bool ADOclass::InTransaction() const
{
    return connection_ && connection_->InTransaction();
}

void ADOclass::OpenConnection(const QString &SQLStatement)
{
    bool allowMessage = true;
    if (connection_ && !keepConnection_)
        connection_.reset();
    if (!keepConnection_) {
        connection_ = std::make_unique<Connection>();
        connection_->Mode = readOnly_ ? adModeRead : adModeShareDenyNone;
        QString text = GetStringConnection(SQLStatement);
        if (dataBaseName_ == QLatin1String("[GetDatabase]"))
            text.replace(QLatin1String("[GetDatabase]"), GetBaseName(SQLStatement));
        const QString source = QStringLiteral("Data Source=");
        if (const qsizetype at = text.indexOf(source); at >= 0 && text.mid(at + source.size(), 1) == u'\\')
            text.remove(at + source.size(), 1);
        connection_->ConnectionString = text;
        if (text.isEmpty()) {
            // No data source (kind 3): nothing to open and nothing to tell the
            // user, but the statement that wanted it has not run.
            SQLSucceded = false;
            Reason = QStringLiteral("No data source.");
            return;
        }
        connection_->CursorLocation = adUseClient;
        const Error error = connection_->Open();
        if (error) {
            connection_->Close();
            allowMessage = !openFailed(error);
        }
    }
    if (connectionOpen())
        return;
    if (allowMessage) {
        if (SQLSucceded) {
            SQLSucceded = false;
            Reason = QStringLiteral("Couldn't connect.");
        }
        platform::MsgBox(QStringLiteral("Couldn't connect."), platform::vbOKOnly);
    }
}

// ---- statements ---------------------------------------------------------------

int ADOclass::TipoConsulta(const QString &Sel)
{
    const QString upper = Sel.toUpper();
    if (upper.contains(QLatin1String("SELECT")))
        return SQLSelect;
    if (upper.contains(QLatin1String("INSERT")))
        return SQLInsert;
    if (upper.contains(QLatin1String("DELETE")))
        return SQLDelete;
    if (upper.contains(QLatin1String("UPDATE")))
        return SQLUpdate;
    return SQLOther;
}

QVariant ADOclass::AddDato(const QVariant &Dato, int Tipo, int Tamaño)
{
    switch (Tipo) {
    case vbString: {
        const QString s = textOf(Dato);
        return QString(QLatin1Char('\'') + (Tamaño > 0 ? s.left(Tamaño) : s) + QLatin1Char('\''));
    }
    case vbBoolean: return Dato.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case vbDate: return QString(QLatin1Char('#') + textOf(Dato) + QLatin1Char('#'));
    default: return numberText(Dato);
    }
}

QVariant ADOclass::FormatParam(const QVariant &Dato)
{
    return literalOf(Dato).text;
}

namespace {

// The values of a statement as its markers take them: one value is taken as
// its text.
QVariantList markerValues(const Parametros &values)
{
    QVariantList list = values.values();
    if (!values.isArray() && !list.isEmpty() && !IsNull(list.first()))
        list.first() = textOf(list.first());
    return list;
}

} // namespace

ADOclass::Statement ADOclass::ReplaceParams(const QString &SQLStatement, const Parametros &values,
                                            const QString &ParStr, Shown shown)
{
    const QVariantList list = markerValues(values);
    Statement out;
    if (ParStr.isEmpty()) {
        out.bound = SQLStatement;
        if (shown == Shown::Made)
            out.shown = SQLStatement;
        return out;
    }
    const bool showing = shown == Shown::Made;
    qsizetype next = 0;
    // Markers count only in the code between literals, so a marker character
    // inside a quoted text, a [name] or a #date# stays what it is.
    auto code = [&](QStringView segment) {
        qsizetype from = 0;
        while (next < list.size()) {
            const qsizetype at = segment.indexOf(ParStr, from);
            if (at < 0)
                break;
            const QVariant &value = list[next++];
            if (showing) {
                out.shown += segment.mid(from, at - from);
                out.shown += literalOf(value).text;
            }
            out.bound += segment.mid(from, at - from);
            out.bound += u'?';
            out.values.append(boundValueOf(value));
            from = at + ParStr.size();
        }
        if (showing)
            out.shown += segment.mid(from);
        out.bound += segment.mid(from);
    };
    qsizetype codeStart = 0;
    for (const SqlToken &t : tokenize(SQLStatement)) {
        if (t.kind != SqlToken::Text && t.kind != SqlToken::Name && t.kind != SqlToken::Date)
            continue;
        code(QStringView(SQLStatement).mid(codeStart, t.start - codeStart));
        const QStringView quoted = QStringView(SQLStatement).mid(t.start, t.length);
        if (showing)
            out.shown += quoted;
        out.bound += quoted;
        codeStart = t.start + t.length;
    }
    code(QStringView(SQLStatement).mid(codeStart));
    return out;
}

ADOclass::Statement ADOclass::boundStatement(const QString &SQLStatement, const Parametros &values,
                                             const QString &ParStr)
{
    const qsizetype given = values.values().size();
    if (lastBound_.values != given || lastBound_.text != SQLStatement || lastBound_.marker != ParStr) {
        Statement made = ReplaceParams(SQLStatement, values, ParStr, Shown::Later);
        lastBound_ = {SQLStatement, ParStr, given, made.bound, made.values.size()};
        return made;
    }
    Statement out;
    out.bound = lastBound_.bound;
    // The values as markerValues gives them, without a copy of the list.
    const QVariantList &list = values.values();
    out.values.reserve(lastBound_.used);
    for (qsizetype i = 0; i < lastBound_.used; ++i) {
        if (i == 0 && !values.isArray() && !IsNull(list[0]))
            out.values.append(boundValueOf(QVariant(textOf(list[0]))));
        else
            out.values.append(boundValueOf(list[i]));
    }
    return out;
}

QString ADOclass::ThisSQL() const
{
    // Made the first time it is asked for: a statement run for each of many
    // rows is shown only when one fails.
    if (toShow_) {
        thisSQL_ = ReplaceParams(toShow_->text, toShow_->values, toShow_->marker, Shown::Made).shown;
        toShow_.reset();
    }
    return thisSQL_;
}

void ADOclass::setThisSQL(const QString &sNewValue)
{
    toShow_.reset();
    thisSQL_ = sNewValue;
}

SQLResult ADOclass::ExecuteSQL(const QString &SQLStatement, int TipoSQL, const Parametros &values,
                               const QString &ParStr)
{
    return ExecuteSQL(SQLStatement, &TipoSQL, values, ParStr);
}

SQLResult ADOclass::ExecuteSQL(const QString &SQLStatement, int *TipoSQL, const Parametros &values,
                               const QString &ParStr)
{
    int kind = TipoSQL ? *TipoSQL : 0;
    Reason.clear();
    SQLSucceded = true;
    if (kind == SQLDetect) {
        kind = TipoConsulta(SQLStatement);
        if (TipoSQL)
            *TipoSQL = kind;
    }
    if (kind & SQLStored) {
        setThisSQL(SQLStatement);
        SQLResult result = ExecuteStoredProc(SQLStatement, kind, values);
        platform::yieldEvents();
        return result;
    }
    if (!values.given()) {
        setThisSQL(SQLStatement);
        return run(Statement{SQLStatement, SQLStatement, {}}, kind);
    }
    const Statement statement = boundStatement(SQLStatement, values, ParStr);
    toShow_ = ToShow{SQLStatement, values, ParStr};
    return run(statement, kind);
}

bool ADOclass::ExecuteEachRow(const QString &SQLStatement, const std::function<bool(const ado::Recordset &)> &row)
{
    Reason.clear();
    setThisSQL(SQLStatement);
    onConnection(SQLStatement, [&](Connection &c) { return c.ExecuteEach(SQLStatement, {}, row); });
    return SQLSucceded;
}

bool ADOclass::openFailed(const Error &error)
{
    SQLSucceded = false;
    if (error.Number == kGeneralFailure) {
        // A missing or damaged file: callers tell it by this exact text.
        Reason = QStringLiteral("Not ValidDataBase");
        return true;
    }
    Reason = QStringLiteral("Error: ") + error.Description;
    // A catalogue held by another program, out of this user's reach, on a
    // full disk or on one that fails is told by its reason alone, like a
    // damaged one.
    return error.Number == kFileInUse || error.Number == kReadOnly || error.Number == kDiskFull
        || error.Number == kDiskError || error.Number == kNoPermission;
}

void ADOclass::statementFailed(const QString &description, const QString &shown)
{
    SQLSucceded = false;
    Reason = QStringLiteral("Error: ") + description + QStringLiteral("\r\t") + shown;
}

void ADOclass::onConnection(const QString &statement, const std::function<Error(Connection &)> &work)
{
    {
        platform::BusyCursor busy;
        platform::yieldEvents();
        SQLSucceded = true;
        OpenConnection(statement);
        if (connectionOpen()) {
            if (const Error error = work(*connection_))
                statementFailed(error.Description, ThisSQL());
        }
        if (!keepConnection_ && connectionOpen())
            connection_->Close();
    }
    platform::yieldEvents();
}

SQLResult ADOclass::run(const Statement &statement, int kind)
{
    // Only these kinds hand rows back: an INSERT run for each of many rows
    // makes no recordset.
    const bool withRows = kind & (SQLSelect | SQLOther);
    RecordsetPtr rows = withRows ? std::make_shared<Recordset>() : nullptr;
    // The statement as shown (ThisSQL) names the database only in a mode no
    // program of the suite uses: it is made only for that mode.
    onConnection(dataBaseName_ == QLatin1String("[GetDatabase]") ? ThisSQL() : statement.bound,
                 [&](Connection &c) { return c.Execute(statement.bound, statement.values, withRows ? &rows : nullptr); });
    if (kind & SQLSelect)
        return SQLResult(rows);
    if (kind & (SQLDelete | SQLUpdate))
        return SQLResult(QVariant(SQLSucceded));
    if (kind & SQLOther)
        return rows->Fields().Count() > 0 ? SQLResult(rows) : SQLResult(QVariant(0));
    return {};
}

bool ADOclass::ReadRows(const QString &SQLStatement, const ado::RowReader &row)
{
    Reason.clear();
    setThisSQL(SQLStatement);
    onConnection(SQLStatement, [&](Connection &c) { return c.Read(SQLStatement, {}, row); });
    return SQLSucceded;
}

SQLResult ADOclass::ExecuteStoredProc(const QString &name, int TipoSQL, const Parametros &values)
{
    const QVariantList &list = values.values();
    auto call = [&] {
        QStringList shown;
        for (const QVariant &v : list)
            shown.append(textOf(v));
        return name + u'(' + shown.join(QLatin1String(", ")) + u')';
    };

    // The pooled handle is the one plain statements use: a saved query inside
    // a transaction takes part in it. The connection a transaction keeps
    // serves it directly, rather than looking the file up again for each
    // query of a unit of work (a scan's existence test and insert).
    Connection own;
    Connection *connection = &own;
    Error error;
    const QString text = GetStringConnection();
    if (keepConnection_ && connectionOpen() && connection_->ConnectionString == text) {
        connection = connection_.get();
    } else {
        own.ConnectionString = text;
        if (readOnly_)
            own.Mode = adModeRead;
        error = own.Open();
    }
    if (error) {
        // Told as a plain statement on the same file would tell it.
        openFailed(error);
        return SQLResult::Nothing();
    }
    // The values in order, as a stored-procedure command's parameters would
    // bind them. One value is one parameter; a one-element array is not a
    // way to pass it.
    QVariantList bound;
    if (values.isArray() && list.size() >= 2)
        bound = list;
    else if (values.given())
        bound.append(values.isArray() ? QVariant(list) : list.value(0));
    // Only a query that returns rows is handed a recordset.
    RecordsetPtr rows;
    error = connection->ExecuteSaved(name, bound, (TipoSQL & SQLSelect) ? &rows : nullptr);
    if (error) {
        statementFailed(error.Description, call());
        return SQLResult::Nothing();
    }
    if (TipoSQL & SQLSelect)
        return SQLResult(rows);
    return SQLResult::Nothing();
}

SQLResult ADOclass::ADOExecuteQuery(const QString &Query)
{
    if (!connectionOpen())
        return SQLResult(QVariant(0));
    RecordsetPtr rows;
    connection_->Execute(QStringLiteral("SELECT * FROM [") + Query + u']', {}, &rows);
    if (rows && rows->Fields().Count() > 0)
        return SQLResult(rows);
    return SQLResult(QVariant(0));
}

// ---- transactions ---------------------------------------------------------------

bool ADOclass::BeginTrans()
{
    if (InTransaction()) {
        ++transactionLevel_;
        return succeeded();
    }
    SQLSucceded = true;
    Reason.clear();
    OpenConnection(QStringLiteral("FROM ") + dataBaseName_);
    if (!connectionOpen())
        return false;
    // BEGIN IMMEDIATE: a begin that cannot take the write lock fails here,
    // rather than some statement inside the transaction later.
    if (const Error error = connection_->BeginTrans())
        return transactionFailed(error);
    keepConnection_ = true;
    transactionLevel_ = 1;
    return succeeded();
}

bool ADOclass::CommitTrans()
{
    if (transactionLevel_ > 0)
        --transactionLevel_;
    if (transactionLevel_ > 0)
        return succeeded();
    keepConnection_ = false;
    if (!InTransaction()) {
        // Rolled back meanwhile (or never begun): nothing of it was stored.
        return transactionFailed({kErrorsInCommand, QStringLiteral("No transaction is active.")});
    }
    if (const Error error = connection_->CommitTrans())
        return transactionFailed(error);
    return succeeded();
}

bool ADOclass::RollBackTrans()
{
    if (!connection_)
        return transactionFailed({kObjectClosed, QStringLiteral("Operation is not allowed when the object is closed.")});
    if (const Error error = connection_->RollbackTrans())
        return transactionFailed(error);
    return succeeded();
}

bool ADOclass::succeeded()
{
    SQLSucceded = true;
    Reason.clear();
    return true;
}

bool ADOclass::transactionFailed(const Error &error)
{
    SQLSucceded = false;
    Reason = QStringLiteral("Error: ") + error.Description;
    return false;
}

bool ADOclass::RollBack()
{
    if (keepConnection_)
        return RollBackTrans();
    platform::MsgBox(QStringLiteral("No hay una Transacción abierta"), platform::vbOKOnly);
    return false;
}

// ---- field lists and statement builders ------------------------------------------

void ADOclass::Reset()
{
    campos_.clear();
    camposClave_.clear();
    tableName_.clear();
}

void ADOclass::Clear()
{
    for (Campo &c : campos_)
        c.Valor = QVariant();
    for (Campo &c : camposClave_)
        c.Valor = QVariant();
}
