#pragma once
// The database object of every program of the suite: configuration, the
// connection, statements with values, saved queries, transactions and the
// field-list statement builders. Statements never raise: the outcome of each
// is read from SQLSucceded and Reason.
//
// Values reach SQLite as bound parameters. The statement text shown in Reason
// and ThisSQL is the one with the values written in as literals, as the
// statement would have read with the values spliced in.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/ado/variant.h"

// Statement kinds of ExecuteSQL (TipoSQL). Callers combine SQLStored with a
// kind: 33 a saved SELECT, 34 a saved INSERT, 40 a saved UPDATE.
enum TipoSQLKind : int {
    SQLDetect = -1,
    SQLSelect = 1,
    SQLInsert = 2,
    SQLDelete = 4,
    SQLUpdate = 8,
    SQLOther = 16,
    SQLStored = 32,
};

// Connection kinds (TipoLectura); stored in callers' settings, keep the values.
enum TipoLecturaKind : int {
    LecturaJet351 = 0,
    LecturaJet40 = 1,
    LecturaSQLServer = 2,
    LecturaNone = 3,
    LecturaDBase = 4,
};

// The values of a statement: omitted, one value, or an array of values (used
// from index 0). A QVariant that holds a list counts as an array.
class Parametros {
public:
    Parametros() = default;
    Parametros(const QVariantList &values) : given_(true), array_(true), values_(values) {}
    Parametros(std::initializer_list<QVariant> values) : given_(true), array_(true), values_(values) {}
    Parametros(const QStringList &values);
    Parametros(const QVariant &value);
    template <typename T>
        requires(std::is_constructible_v<QVariant, const T &> && !std::is_same_v<T, QVariant>
                 && !std::is_same_v<T, QVariantList> && !std::is_same_v<T, QStringList>)
    Parametros(const T &value) : Parametros(QVariant(value))
    {
    }

    bool given() const { return given_; }
    bool isArray() const { return array_; }
    // The elements of an array, or the one value.
    const QVariantList &values() const { return values_; }

private:
    bool given_ = false;
    bool array_ = false;
    QVariantList values_;
};

// ExecuteSQL's result, VB's Variant: a recordset, Nothing, or a plain value
// (Empty, a Boolean, a number).
class SQLResult {
public:
    SQLResult() = default; // Empty
    explicit SQLResult(const QVariant &value) : value_(value) {}
    explicit SQLResult(ado::RecordsetPtr rows) : object_(true), rows_(std::move(rows)) {}
    static SQLResult Nothing() { return SQLResult(ado::RecordsetPtr()); }

    bool IsObject() const { return object_; }
    bool IsNothing() const { return object_ && !rows_; }
    bool IsEmpty() const { return !object_ && !value_.isValid(); }
    // The recordset; null for a value or Nothing.
    const ado::RecordsetPtr &recordset() const { return rows_; }
    // The plain value; Empty for an object.
    const QVariant &value() const { return value_; }

private:
    bool object_ = false;
    QVariant value_;
    ado::RecordsetPtr rows_;
};

// One entry of a field list of the statement builders.
struct Campo {
    QString Name;
    int VarType = ado::vbEmpty; // type code of the literal rules
    QVariant Valor;             // Empty: not set
    int Tamaño = 0;             // maximum text length; 0 = none
};

class ADOclass {
public:
    ADOclass();
    ~ADOclass();
    ADOclass(const ADOclass &) = delete;
    ADOclass &operator=(const ADOclass &) = delete;

    int tLectura = 0;          // connection kind; the storage of TipoLectura
    bool SQLSucceded = false;  // outcome of the last statement or connection attempt
    QString Reason;            // why the last one failed; empty after a success

    // Ini files. `Length` (when given) of exactly 1 reads into a one-character
    // buffer, which holds nothing; any other value is set to 5000, the buffer
    // every other read uses.
    QVariant GetIniStr(const QString &lpFileName, const QString &lpAppName, const QString &lpKeyName,
                       const QString &lpDefault, int *Length = nullptr);
    QVariant PutIniStr(const QString &lpFileName, const QString &lpAppName, const QString &lpKeyName,
                       const QString &lpString);
    QVariant Trim0(const QString &e0);

    QVariant Initialize();
    void OpenConnection(const QString &SQLStatement);

    // Runs one statement, or the saved query so named when TipoSQL carries
    // SQLStored. A TipoSQL of SQLDetect is replaced by the kind found in the
    // text and, through the pointer form, written back to the caller.
    SQLResult ExecuteSQL(const QString &SQLStatement, int TipoSQL = 0, const Parametros &values = {},
                         const QString &ParStr = {});
    SQLResult ExecuteSQL(const QString &SQLStatement, int *TipoSQL, const Parametros &values = {},
                         const QString &ParStr = {});
    // Runs a SELECT without values and hands each of its rows to `row` as it
    // is read (a recordset of that one row) until `row` returns false: no row
    // is kept, so a table of any size takes the room of one row. Sets
    // SQLSucceded and Reason as ExecuteSQL does, and returns SQLSucceded.
    bool ExecuteEachRow(const QString &SQLStatement, const std::function<bool(const ado::Recordset &)> &row);

    // Runs one statement without values, handing its rows to `row` as SQLite
    // steps them: a reading of many rows that keeps none of them. False (with
    // SQLSucceded false and a Reason) when the statement failed.
    bool ReadRows(const QString &SQLStatement, const ado::RowReader &row);

    // Transactions. Each returns false (with SQLSucceded false and a Reason)
    // when SQLite refuses, and clears both on success; the state follows
    // SQLite's own. BeginTrans takes the write lock at once and fails when
    // another program holds it past the busy timeout.
    bool BeginTrans();
    bool CommitTrans();
    bool RollBackTrans();
    bool RollBack();

    QString GetStringConnection(const QString &SQLStatement = {});
    QString GetProviderAndDataSource();
    QString GetBaseName(const QString &SQLStatement);

    static int TipoConsulta(const QString &Sel);
    static QVariant AddDato(const QVariant &Dato, int Tipo, int Tamaño = 0);
    SQLResult ADOExecuteQuery(const QString &Query);

    void Reset();
    void Clear();

    QString TableName() const { return tableName_; }
    void setTableName(const QString &Name) { tableName_ = Name; }
    QString DataBaseName() const { return dataBaseName_; }
    void setDataBaseName(const QString &Name) { dataBaseName_ = Name; }
    int TipoLectura() const { return tLectura; }
    void setTipoLectura(int i) { tLectura = i; }
    QString DirBase() const { return dirBase_; }
    void setDirBase(const QString &Name) { dirBase_ = Name; }

    // Field lists and statement builders.
    void AddCampo(const QString &Name, int VarType, int Tamaño = 0);
    void AddCampoClave(const QString &Name, int VarType, int Tamaño = 0);
    void SetCampo(const QString &Name, const QVariant &Valor);
    void SetCampoClave(const QString &Name, const QVariant &Valor);
    // A DELETE or UPDATE without any key value (or an UPDATE without any
    // value) is refused: the text is empty and the Exe member fails.
    QString GetSelectString();
    ado::RecordsetPtr ExeSelect(); // null when it failed
    QString GetInsertString();
    bool ExeInsert();
    QString GetDeleteString();
    int ExeDelete();
    QString GetUpdateString();
    int ExeUpdate();

    QString SQLServerName() const { return sqlServerName_; }
    void setSQLServerName(const QString &sNewValue) { sqlServerName_ = sNewValue; }
    QString SQLUserID() const { return sqlUserID_; }
    void setSQLUserID(const QString &sNewValue) { sqlUserID_ = sNewValue; }
    QString SQLPass() const { return sqlPass_; }
    void setSQLPass(const QString &sNewValue) { sqlPass_ = sNewValue; }
    bool SQLIntegratedSecurity() const { return sqlIntegratedSecurity_; }
    void setSQLIntegratedSecurity(bool bNewValue) { sqlIntegratedSecurity_ = bNewValue; }

    QString ThisSQL() const;
    void setThisSQL(const QString &sNewValue);

    // Whether a transaction is open on the connection (SQLite's own state).
    bool InTransaction() const;
    int TransactionLevel() const { return transactionLevel_; }

    // A program that keeps its connection text outside the code (in an ini
    // file beside it) hands the object a provider. GetStringConnection asks
    // it each time; a text it gives, with its "[DIRBASE]" and "[NOMBREBASE]"
    // tags filled, wins over the built-in one unless it comes out empty.
    using ConnectionTextProvider = std::function<QString(ADOclass &)>;
    void setConnectionTextProvider(ConnectionTextProvider provider) { connectionText_ = std::move(provider); }

    // A program that only reads the database opens it read-only: every
    // statement that would change it fails, and the file is never written.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    friend struct ADOclassPeer;

    // A statement as it runs (markers turned into bound parameters) and as it
    // is shown (the values written in as literals).
    struct Statement {
        QString shown;
        QString bound;
        QVariantList values;
    };
    enum class Build { Select, Insert, Delete, Update };

    QVariant ExpandConnectionTags(const QString &text);
    SQLResult ExecuteStoredProc(const QString &name, int TipoSQL, const Parametros &values);
    // Whether ReplaceParams makes the statement's shown text too, or leaves it
    // to be made from the same pieces when it is asked for.
    enum class Shown { Made, Later };
    static Statement ReplaceParams(const QString &SQLStatement, const Parametros &values, const QString &ParStr,
                                   Shown shown = Shown::Made);
    // The statement as it runs, as ReplaceParams makes it. Where it has the
    // text, marker and number of values of the one before, it is taken apart
    // no more: a statement run for each of many rows differs only in its
    // values.
    Statement boundStatement(const QString &SQLStatement, const Parametros &values, const QString &ParStr);
    static QVariant FormatParam(const QVariant &Dato);
    QString GetAppDir();

    SQLResult run(const Statement &statement, int kind);
    // Opens the connection for `statement` and runs `work` on it, with the
    // hourglass shown and the window's events let run before and after; a
    // failure is recorded with the statement as shown (ThisSQL).
    void onConnection(const QString &statement, const std::function<ado::Error(ado::Connection &)> &work);
    Statement build(Build what);
    int exeChange(Build kind, int tipo, const QString &refusal);
    bool hasKeyValue() const;
    bool connectionOpen() const;
    void statementFailed(const QString &description, const QString &shown);
    // Records why the data source could not be opened; true when that is
    // told by the reason alone, without "Couldn't connect.".
    bool openFailed(const ado::Error &error);
    bool succeeded();
    bool transactionFailed(const ado::Error &error);

    std::unique_ptr<ado::Connection> connection_;
    std::vector<Campo> campos_;
    std::vector<Campo> camposClave_;
    QString dirBase_;
    QString dataBaseName_;
    QString tableName_;
    bool keepConnection_ = false;
    int transactionLevel_ = 0;
    QString sqlServerName_, sqlUserID_, sqlPass_;
    bool sqlIntegratedSecurity_ = false;
    mutable QString thisSQL_;
    // What ThisSQL is made from when it is first asked for.
    struct ToShow {
        QString text;
        Parametros values;
        QString marker;
    };
    mutable std::optional<ToShow> toShow_;
    // What boundStatement took apart last.
    struct LastBound {
        QString text, marker;
        qsizetype values = -1; // how many were given
        QString bound;
        qsizetype used = 0; // how many of them took a marker's place
    } lastBound_;
    ConnectionTextProvider connectionText_;
    bool readOnly_ = false;
    // The last connection text of a Jet kind and what it was built from.
    struct JetText {
        int kind = -1;
        QString dirBase, dataBaseName, text;
    } jetText_;
};

// Points the database object at MP3s.mdb in the program folder: Reset,
// DirBase = program folder + "/", DataBaseName "MP3s", TableName "MP3s",
// TipoLectura 1 (Jet 4.0).
void SetADOFields(ADOclass &ADO);
