// Arbitrary bytes as an ini or language file: read whole, written to, keys
// and sections removed. Beyond crashes and sanitizer reports it traps on
// broken promises: a write that does not read back, a write that changes
// another key, a file read differently after a write that changed nothing of
// it, a file that is no text being changed.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/ini.h"

#include "fuzz_support.h"

using platform::ini::Document;

namespace {

using fuzzing::check;

using Values = std::vector<std::tuple<QString, QString, QString>>;

// Every value the document gives, by the first spelling of its section and key.
Values valuesOf(const Document &document)
{
    Values values;
    for (const QString &section : document.sections()) {
        for (const QString &key : document.keys(section))
            values.emplace_back(section, key, document.value(section, key).value_or(QStringLiteral("<none>")));
    }
    return values;
}

bool same(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Every value of `before` but those of `section` (and `key`, when given)
// reads the same from `after`.
void othersKept(const Values &before, const Document &after, const QString &section, const QString *key)
{
    for (const auto &[s, k, v] : before) {
        if (same(s, section) && (!key || same(k, *key)))
            continue;
        check(after.value(s, k).value_or(QStringLiteral("<none>")) == v);
    }
}

QString stripQuotes(QString v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first three bytes give the lengths of a section, a key and a value
    // to write, which follow; the rest is the file.
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype at = 0;
    auto take = [&](int most) {
        const int n = at < bytes.size() ? static_cast<quint8>(bytes[at++]) % most : 0;
        return n;
    };
    const int sectionLength = take(16), keyLength = take(16), valueLength = take(32);
    auto text = [&](int n) {
        const QString t = QString::fromLatin1(bytes.mid(at, n));
        at = std::min<qsizetype>(at + n, bytes.size());
        return t;
    };
    const QString section = text(sectionLength);
    const QString key = text(keyLength);
    const QString value = text(valueLength);
    const QByteArray file = bytes.mid(at);

    const Document document(file);
    const Values before = valuesOf(document);
    if (document.isText()) {
        // Written back unchanged, the file reads the same.
        const Document again(document.bytes());
        check(again.isText());
        check(valuesOf(again) == before);
    }

    Document written = document;
    if (written.setValue(section, key, value)) {
        check(document.isText());
        const Document after(written.bytes());
        check(after.isText());
        check(after.value(section, key) == stripQuotes(value.trimmed()));
        othersKept(before, after, section, &key);
    } else {
        check(written.bytes() == document.bytes());
    }

    if (!before.empty()) {
        const auto &[s, k, v] = before.front();
        Document removed = document;
        check(removed.removeKey(s, k) == document.isText());
        othersKept(before, Document(removed.bytes()), s, &k);
        Document withoutSection = document;
        check(withoutSection.removeSection(s) == document.isText());
        const Document after(withoutSection.bytes());
        othersKept(before, after, s, nullptr);
    }
    return 0;
}
