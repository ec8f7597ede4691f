// Arbitrary bytes as the registry's file, then read and changed through the
// registry's calls. Beyond crashes and sanitizer reports it traps on broken
// promises: a value set that does not read back, a change that alters
// another value or key, a file that is no registry changed at all, a key
// created that is not there or removed that still is.
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMap>

#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/registry.h"

using fuzzing::check;
namespace registry = platform::registry;
using registry::Hive;

namespace {

QByteArray fileBytes()
{
    return fuzzing::fileBytes(registry::filePath());
}

struct Entry {
    Hive hive;
    QStringList key;
    QString name; // the value's name; for a key itself, none
    bool isKey;
    bool operator<(const Entry &o) const
    {
        return std::tie(hive, key, name, isKey) < std::tie(o.hive, o.key, o.name, o.isKey);
    }
};
using Dump = QMap<Entry, QString>;

// Every key and value the calls give, a bounded number of them.
void dump(Hive hive, const QStringList &key, Dump &out)
{
    if (out.size() > 400 || key.size() > 20)
        return;
    const QString path = key.join(u'\\');
    if (!registry::keyExists(hive, path))
        return;
    out.insert({hive, key, {}, true}, {});
    for (const QString &name : registry::valueNames(hive, path))
        out.insert({hive, key, name, false}, registry::value(hive, path, name).value_or(QStringLiteral("<not text>")));
    for (const QString &sub : registry::subKeys(hive, path)) {
        // A name that is no single part of a path cannot be reached by one.
        if (sub.isEmpty() || sub.contains(u'\\'))
            continue;
        dump(hive, key + QStringList{sub}, out);
    }
}

Dump dumpAll()
{
    Dump out;
    for (Hive hive : {Hive::ClassesRoot, Hive::CurrentUser, Hive::LocalMachine})
        dump(hive, {}, out);
    return out;
}

QStringList parts(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

bool samePath(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool below(const QStringList &key, const QStringList &top)
{
    return key.size() >= top.size() && samePath(key.mid(0, top.size()), top);
}

// Every entry of `before` the change could not touch reads the same now.
template <typename Touched>
void othersKept(const Dump &before, Touched touched)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const Entry &e = it.key();
        if (touched(e))
            continue;
        const QString path = e.key.join(u'\\');
        if (e.isKey)
            check(registry::keyExists(e.hive, path));
        else
            check(registry::value(e.hive, path, e.name).value_or(QStringLiteral("<not text>")) == it.value());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Bytes in(data, size);
    struct Change {
        unsigned kind;
        Hive hive;
        unsigned known; // which key of the file to start from
        QString key, name, value;
    };
    QList<Change> changes;
    for (unsigned n = in.below(4); n > 0; --n) {
        Change c;
        c.kind = in.below(5);
        c.hive = Hive(in.below(3));
        c.known = in.byte();
        c.key = in.text(24);
        c.name = in.text(12);
        c.value = in.text(24);
        changes << c;
    }
    const QByteArray file = in.rest();
    check(fuzzing::writeFile(registry::filePath(), file));

    for (const Change &c : changes) {
        const QByteArray bytesBefore = fileBytes();
        const Dump before = dumpAll();
        // A key the file has, or none, and the text after it.
        QStringList keys;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key().isKey && it.key().hive == c.hive)
                keys << it.key().key.join(u'\\');
        const QString key = (keys.isEmpty() || c.known % 3 == 0 ? QString() : keys[c.known % keys.size()] + u'\\') + c.key;
        const QStringList target = parts(key);
        const bool reachable = target.size() < 500;
        bool done = false;
        switch (c.kind) {
        case 0:
            done = registry::setValue(c.hive, key, c.name, c.value);
            if (done) {
                check(registry::value(c.hive, key, c.name) == c.value);
                othersKept(before, [&](const Entry &e) {
                    return e.hive == c.hive && samePath(e.key, target) && !e.isKey
                        && e.name.compare(c.name, Qt::CaseInsensitive) == 0;
                });
            }
            break;
        case 1:
            done = registry::createKey(c.hive, key);
            if (done)
                check(registry::keyExists(c.hive, key));
            othersKept(before, [](const Entry &) { return false; });
            break;
        case 2: {
            // One value of the name goes, found as a value is found.
            auto named = [&] {
                const QStringList names = registry::valueNames(c.hive, key);
                return std::count_if(names.begin(), names.end(), [&](const QString &n) {
                    return n.compare(c.name, Qt::CaseInsensitive) == 0;
                });
            };
            const auto namedBefore = named();
            done = registry::removeValue(c.hive, key, c.name);
            if (done && reachable)
                check(named() == std::max<decltype(namedBefore)>(namedBefore - 1, 0));
            othersKept(before, [&](const Entry &e) {
                return e.hive == c.hive && samePath(e.key, target) && !e.isKey;
            });
            break;
        }
        case 3:
            done = registry::removeKey(c.hive, key);
            if (done && !target.isEmpty())
                check(!registry::keyExists(c.hive, key));
            othersKept(before, [&](const Entry &e) { return e.hive == c.hive && below(e.key, target); });
            break;
        default:
            (void)registry::keyExists(c.hive, key);
            (void)registry::value(c.hive, key, c.name);
            (void)registry::subKeys(c.hive, key);
            (void)registry::valueNames(c.hive, key);
            check(fileBytes() == bytesBefore);
            break;
        }
        // A file that is no registry is never written over.
        const bool readable = bytesBefore.trimmed().isEmpty() || QJsonDocument::fromJson(bytesBefore).isObject();
        if (!readable)
            check(!done || c.kind >= 2);
        if (!readable || !done)
            check(fileBytes() == bytesBefore);
    }
    return 0;
}
