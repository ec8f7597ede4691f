#pragma once
// Values bound to a statement's parameters, and its columns read back as
// values: the handle's side of every statement it runs.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/ado/recordset.h"

struct sqlite3_stmt;

namespace ado {

enum class Bound { Ok, BadType, BadText };

// The UTF-8 forms of a statement's text values, written one after another
// into one buffer kept from statement to statement: a scan binds nine values
// for each file it adds, and a buffer of their own for each would cost an
// allocation apiece.
class TextRoom {
public:
    TextRoom(const QVariantList &values, int count)
    {
        qsizetype needed = 0;
        for (int i = 0; i < count; ++i) {
            if (values[i].typeId() == QMetaType::QString)
                needed += utf8_.requiredSpace(static_cast<const QString *>(values[i].constData())->size());
        }
        // Taken, not shared: a statement run while this one is bound gets a
        // buffer of its own.
        buffer_ = std::move(spare());
        if (qsizetype(buffer_.size()) < needed)
            buffer_.resize(size_t(needed));
        next_ = buffer_.data();
    }
    ~TextRoom()
    {
        // A rare large text (a long lyric) leaves no large buffer behind.
        if (buffer_.size() <= kKeptBytes)
            spare() = std::move(buffer_);
    }
    TextRoom(const TextRoom &) = delete;
    TextRoom &operator=(const TextRoom &) = delete;

    // `text` as UTF-8, valid until the next statement is bound.
    QByteArrayView add(const QString &text)
    {
        if (text.isEmpty())
            return QByteArrayView("", 0);
        char *const start = next_;
        next_ = utf8_.appendToBuffer(start, text);
        return QByteArrayView(start, next_ - start);
    }

private:
    static constexpr size_t kKeptBytes = 64 * 1024;

    static std::vector<char> &spare()
    {
        thread_local std::vector<char> kept;
        return kept;
    }

    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> buffer_;
    char *next_ = nullptr;
};

// Binds `v` to parameter `index`. Text and bytes are bound in place, not
// copied again by SQLite: `held` and `texts` keep them until the statement is
// reset and its bindings cleared.
Bound bind(sqlite3_stmt *stmt, int index, const QVariant &v, QByteArray &held, TextRoom &texts);
// Column `i` of the statement's current row.
QVariant column(sqlite3_stmt *stmt, int i);
// The statement's column names as a recordset's fields.
std::shared_ptr<const FieldList> fieldsOf(sqlite3_stmt *stmt);

} // namespace ado
