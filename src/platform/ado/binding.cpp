/*
 * Translates between QVariant values and SQLite's storage classes: bind() chooses the SQLite call
 * by the variant's type, column() builds a variant by the class of the stored cell, and fieldsOf()
 * turns column names into a field list. Text and bytes are bound without a copy, so the caller's
 * `held` and `texts` must outlive the binding. SQLite has no class for Bool or dates, which go in
 * as integer and text.
 */
#include "platform/ado/binding.h"

#include <sqlite3.h>

#include "platform/ado/variant.h"

namespace ado {

Bound bind(sqlite3_stmt *stmt, int index, const QVariant &v, QByteArray &held, TextRoom &texts)
{
    auto result = [](int rc) { return rc == SQLITE_OK ? Bound::Ok : Bound::BadType; };
    switch (v.typeId()) {
    case QMetaType::QString: {
        // Read in place, without a copy. TextRoom sized its buffer by this same type test, so
        // texts that reach the default case below must go to `held` instead.
        const QString &string = *static_cast<const QString *>(v.constData());
        // UTF-8 has no form for half a surrogate pair: the text would be
        // stored with "?" in its place, a different text (or path).
        if (!string.isValidUtf16())
            return Bound::BadText;
        // An empty text comes back as a non-null pointer of length 0; with a null pointer SQLite
        // would bind NULL instead of ''.
        const QByteArrayView utf8 = texts.add(string);
        return result(sqlite3_bind_text(stmt, index, utf8.data(), int(utf8.size()), SQLITE_STATIC));
    }
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return result(sqlite3_bind_null(stmt, index));
    // True is -1, as VARIANT_TRUE is in ADO, so SQL that tests for 1 does not match it.
    case QMetaType::Bool: return result(sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return result(sqlite3_bind_int64(stmt, index, v.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return result(sqlite3_bind_double(stmt, index, v.toDouble()));
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        // One `held` serves one parameter: refilling it while the statement is still bound would
        // pull the bytes from under SQLite.
        held = DateText(v).toUtf8();
        return result(sqlite3_bind_text(stmt, index, held.constData(), int(held.size()), SQLITE_STATIC));
    }
    case QMetaType::QByteArray: {
        held = v.toByteArray();
        return result(sqlite3_bind_blob(stmt, index, held.constData(), int(held.size()), SQLITE_STATIC));
    }
    // Refused by name because Qt can convert a QStringList to QString, which would let it through
    // the default case.
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return Bound::BadType;
    default: {
        if (!v.canConvert<QString>())
            return Bound::BadType;
        const QString string = v.toString();
        // UTF-8 has no form for half a surrogate pair: the text would be
        // stored with "?" in its place, a different text (or path).
        if (!string.isValidUtf16())
            return Bound::BadText;
        held = string.toUtf8();
        return result(sqlite3_bind_text(stmt, index, held.constData(), int(held.size()), SQLITE_STATIC));
    }
    }
}

QVariant column(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default: return Null();
    }
}

std::shared_ptr<const FieldList> fieldsOf(sqlite3_stmt *stmt)
{
    const int columns = sqlite3_column_count(stmt);
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    return makeFieldList(names);
}

} // namespace ado
