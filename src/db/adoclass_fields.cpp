// The database object's statements built from field lists: the fields and
// key fields a caller names and sets, and the SELECT, INSERT, UPDATE and
// DELETE made of them.
#include "db/adoclass.h"

#include <QStringList>
#include <algorithm>

#include "db/sql_literals.h"
#include "platform/dialogs.h"

using namespace ado;
using namespace sql_literals;

namespace {

// Keeps a list of key fields and a list of plain fields and turns them into statements. Callers
// declare the names with their types first and give them values afterwards; the builder then
// writes each statement twice in parallel, once with literals to show and once with "?" marks, and
// gathers the values in mark order. The string getters return the shown text and run nothing,
// while the Exe methods run the statement and report by SQLSucceded. DELETE and UPDATE share one
// routine that refuses them without a key value and runs the SELECT before them.
const QString kCR = QStringLiteral("\r");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The pointer leads into the vector, and a later push_back may move the elements, so use it at
// once and don't keep it.
Campo *findCampo(std::vector<Campo> &list, const QString &name)
{
    for (Campo &c : list) {
        if (sameName(c.Name, name))
            return &c;
    }
    return nullptr;
}

// A name already listed, in whatever letter case, stays as first declared, with its type, size and
// value. A negative size is stored as 0.
void addCampo(std::vector<Campo> &list, const QString &name, int varType, int tamano)
{
    if (findCampo(list, name))
        return;
    list.push_back({name, varType, QVariant(), tamano > 0 ? tamano : 0});
}

} // namespace

void ADOclass::AddCampo(const QString &Name, int VarType, int Tamaño)
{
    addCampo(campos_, Name, VarType, Tamaño);
}

void ADOclass::AddCampoClave(const QString &Name, int VarType, int Tamaño)
{
    addCampo(camposClave_, Name, VarType, Tamaño);
}

// The name must have been declared with AddCampo; an unknown one brings up a message and changes
// nothing.
void ADOclass::SetCampo(const QString &Name, const QVariant &Valor)
{
    if (Campo *c = findCampo(campos_, Name))
        c->Valor = Valor;
    else
        platform::MsgBox(QStringLiteral("Campo no encontrado."), platform::vbOKOnly);
}

void ADOclass::SetCampoClave(const QString &Name, const QVariant &Valor)
{
    if (Campo *c = findCampo(camposClave_, Name))
        c->Valor = Valor;
    else
        platform::MsgBox(QStringLiteral("Campo clave no encontrado."), platform::vbOKOnly);
}

// One set key is enough. Keys that are not set are then left out of the WHERE, which widens what
// it matches.
bool ADOclass::hasKeyValue() const
{
    for (const Campo &c : camposClave_) {
        if (isSet(c.Valor))
            return true;
    }
    return false;
}

// With text field Title = O'Neil and numeric key ID = 7, an UPDATE shows SET Title = 'O''Neil' and
// WHERE ID = 7, while the bound form has "?" in both places and the values are O'Neil, 7.
ADOclass::Statement ADOclass::build(Build what)
{
    Statement s;
    auto add = [&s](const QString &shown, const QString &bound) {
        s.shown += shown;
        s.bound += bound;
    };
    // "name = literal" joined by `glue`, for the set values of a list.
    auto conditions = [&](const std::vector<Campo> &list, const QString &glue) {
        bool first = true;
        for (const Campo &c : list) {
            // An unset field yields neither a condition nor an assignment, so an UPDATE leaves its
            // column alone.
            if (!isSet(c.Valor))
                continue;
            const Literal literal = campoLiteral(c.Valor, c.VarType);
            const QString lead = (first ? QString() : glue) + c.Name + QStringLiteral(" = ");
            add(lead + literal.text, lead + u'?');
            s.values.append(literal.bind);
            // Cleared only after a field was written, so skipped fields at the start leave no
            // stray glue.
            first = false;
        }
    };
    const QString where = kCR + QStringLiteral("WHERE ");
    switch (what) {
    case Build::Select: {
        QStringList names;
        // Names come from the declared fields, set or not, with the keys as the first columns.
        for (const Campo &c : camposClave_)
            names.append(c.Name);
        for (const Campo &c : campos_)
            names.append(c.Name);
        const QString head = QStringLiteral("SELECT ") + names.join(QLatin1String(", ")) + kCR
            + QStringLiteral("FROM ") + tableName_;
        add(head, head);
        // With no key set the WHERE is dropped and the SELECT reads the whole table.
        if (hasKeyValue()) {
            add(where, where);
            conditions(camposClave_, QStringLiteral(" AND "));
        }
        break;
    }
    case Build::Insert: {
        QStringList names, shown, bound;
        // Filling the four lists in one pass keeps the nth column, literal, mark and value
        // together.
        for (const auto *list : {&camposClave_, &campos_}) {
            for (const Campo &c : *list) {
                if (!isSet(c.Valor))
                    continue;
                const Literal literal = campoLiteral(c.Valor, c.VarType);
                names.append(c.Name);
                shown.append(literal.text);
                bound.append(QStringLiteral("?"));
                s.values.append(literal.bind);
            }
        }
        const QString head = QStringLiteral("INSERT INTO ") + tableName_ + kCR + u'('
            + names.join(QLatin1String(", ")) + u')' + kCR + QStringLiteral("VALUES (");
        add(head + shown.join(QLatin1String(", ")) + u')', head + bound.join(QLatin1String(", ")) + u')');
        break;
    }
    case Build::Delete: {
        // An empty Statement is the sign of refusal that exeChange tests for.
        if (!hasKeyValue())
            return {};
        const QString head = QStringLiteral("DELETE * FROM ") + tableName_ + where;
        add(head, head);
        conditions(camposClave_, QStringLiteral(" AND "));
        break;
    }
    case Build::Update: {
        const bool anyValue = std::any_of(campos_.begin(), campos_.end(),
                                          [](const Campo &c) { return isSet(c.Valor); });
        if (!hasKeyValue() || !anyValue)
            return {};
        const QString head = QStringLiteral("UPDATE ") + tableName_ + kCR + QStringLiteral("SET ");
        add(head, head);
        // The SET values must be added before the key values, because "?" marks are matched by
        // position.
        conditions(campos_, QStringLiteral(", "));
        add(where, where);
        conditions(camposClave_, QStringLiteral(" AND "));
        break;
    }
    }
    return s;
}

QString ADOclass::GetSelectString()
{
    return build(Build::Select).shown;
}

QString ADOclass::GetInsertString()
{
    return build(Build::Insert).shown;
}

QString ADOclass::GetDeleteString()
{
    return build(Build::Delete).shown;
}

QString ADOclass::GetUpdateString()
{
    return build(Build::Update).shown;
}

RecordsetPtr ADOclass::ExeSelect()
{
    Reason.clear();
    const Statement s = build(Build::Select);
    setThisSQL(s.shown);
    SQLResult result = run(s, SQLSelect);
    return SQLSucceded ? result.recordset() : nullptr;
}

bool ADOclass::ExeInsert()
{
    Reason.clear();
    const Statement s = build(Build::Insert);
    setThisSQL(s.shown);
    run(s, SQLInsert);
    return SQLSucceded;
}

int ADOclass::ExeDelete()
{
    // Without a key this would empty the whole table.
    return exeChange(Build::Delete, SQLDelete, QStringLiteral("Error: A DELETE needs a key value."));
}

int ADOclass::ExeUpdate()
{
    return exeChange(Build::Update, SQLUpdate,
                     QStringLiteral("Error: An UPDATE needs a key value and a value to set."));
}

// The rows the statement will touch are counted first, as they were found by
// ExeSelect; a statement the builder refused runs nothing.
int ADOclass::exeChange(Build kind, int tipo, const QString &refusal)
{
    const Statement s = build(kind);
    if (s.shown.isEmpty()) {
        SQLSucceded = false;
        Reason = refusal;
        return 0;
    }
    // Uses the same key conditions as the change. It also replaces the current SQL text with the
    // SELECT, which is why the text is set again below.
    const RecordsetPtr found = ExeSelect();
    if (!found)
        return 0;
    const int count = int(found->RecordCount());
    setThisSQL(s.shown);
    run(s, tipo);
    // The number is the one counted by the SELECT, not one reported by the change itself.
    return SQLSucceded ? count : 0;
}
