#include "platform/registry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/appfolder.h"
#include "platform/locked_file.h"

// The tree is one JSON document: {"HKEY_CLASSES_ROOT": node, ...}, where a node
// is {"keys": {name: node, ...}, "values": {name: text, ...}}. Names keep the
// spelling they were first written with and are found without regard to case.
// Each change is a locked change of the file (platform/locked_file.h), so
// programs writing at the same time lose nothing and a reader never sees half
// a file.

namespace platform::registry {
namespace {

const QString kKeys = QStringLiteral("keys");
const QString kValues = QStringLiteral("values");

// Keys nest no deeper than Windows allowed (512 levels); text longer than this
// is no key path the programs write.
constexpr int kMaxDepth = 512;

QString hiveName(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case Hive::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Hive::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QStringLiteral("HKEY_CLASSES_ROOT");
}

QString storePath()
{
    return configFolder() + QStringLiteral("/registry.json");
}

// The parts of a key path; leading, trailing and doubled "\" name no key.
std::optional<QStringList> parts(Hive hive, const QString &key)
{
    QStringList out = key.split(u'\\', Qt::SkipEmptyParts);
    if (out.size() >= kMaxDepth)
        return std::nullopt;
    out.prepend(hiveName(hive));
    return out;
}

// The stored spelling of `name` in `object`, or an empty optional.
std::optional<QString> storedName(const QJsonObject &object, const QString &name)
{
    if (object.contains(name))
        return name;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return std::nullopt;
}

// The object made anew, key by key. Qt 6.4 fails to look up some keys of
// an object read from JSON (a name of twenty accented letters such as "Ã"
// is listed but never found), while the same keys inserted are found.
QJsonObject rebuilt(const QJsonObject &object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), it.value().isObject() ? QJsonValue(rebuilt(it.value().toObject())) : it.value());
    return out;
}

// The document in `bytes` (none: an empty tree), or nullopt when they are no
// such document.
std::optional<QJsonObject> parse(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->trimmed().isEmpty())
        return QJsonObject{};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return rebuilt(doc.object());
}

// The document, or nullopt when the file is there but cannot be read as one.
std::optional<QJsonObject> load()
{
    if (!QFile::exists(storePath()))
        return QJsonObject{};
    const std::optional<QByteArray> bytes = readSmallFile(storePath());
    if (!bytes)
        return std::nullopt;
    return parse(bytes);
}

// The node at `path` inside `root` (a read), or nullopt when a part is missing.
std::optional<QJsonObject> find(const QJsonObject &root, const QStringList &path)
{
    QJsonObject node = root;
    bool top = true;
    for (const QString &part : path) {
        const QJsonObject children = top ? node : node.value(kKeys).toObject();
        top = false;
        const auto name = storedName(children, part);
        if (!name || !children.value(*name).isObject())
            return std::nullopt;
        node = children.value(*name).toObject();
    }
    return node;
}

// Applies `edit` to the node at `path[depth..]` below `children`, creating the
// missing parts when `create` is set. Returns false when the node is missing
// and may not be created, or when `edit` refuses.
template <typename Edit>
bool editNode(QJsonObject &children, const QStringList &path, int depth, bool create, Edit &edit)
{
    const auto name = storedName(children, path[depth]);
    if (!name && !create)
        return false;
    const QString key = name.value_or(path[depth]);
    QJsonObject node = children.value(key).toObject();
    if (depth + 1 == path.size()) {
        if (!edit(node))
            return false;
    } else {
        QJsonObject sub = node.value(kKeys).toObject();
        if (!editNode(sub, path, depth + 1, create, edit))
            return false;
        node.insert(kKeys, sub);
    }
    children.insert(key, node);
    return true;
}

// Runs one change of the tree as a locked change of its file. `edit`
// answers whether anything changed; a change that leaves the tree as it was
// writes nothing.
template <typename Edit>
bool change(Hive hive, const QString &key, bool create, Edit edit)
{
    const auto path = parts(hive, key);
    if (!path)
        return false;
    return changeLockedFile(storePath(), configFolder() + QStringLiteral("/registry.lock"),
                            [&](const std::optional<QByteArray> &current, QByteArray &next) {
                                auto root = parse(current);
                                if (!root)
                                    return FileChange::Refused; // never write over a tree that could not be read
                                bool changed = false;
                                auto apply = [&](QJsonObject &node) { return edit(node, changed); };
                                if (!editNode(*root, *path, 0, create, apply))
                                    return FileChange::Refused;
                                if (!changed)
                                    return FileChange::Unchanged;
                                next = QJsonDocument(*root).toJson(QJsonDocument::Indented);
                                return FileChange::Changed;
                            });
}

// The names of the key's values or sub-keys (`part`).
QStringList namesIn(Hive hive, const QString &key, const QString &part)
{
    const auto path = parts(hive, key);
    const auto root = load();
    if (!path || !root)
        return {};
    const auto node = find(*root, *path);
    return node ? node->value(part).toObject().keys() : QStringList{};
}

} // namespace

QString filePath()
{
    return storePath();
}

bool createKey(Hive hive, const QString &key)
{
    return change(hive, key, true, [](QJsonObject &node, bool &changed) {
        changed = !node.contains(kKeys) || !node.contains(kValues);
        if (!node.contains(kKeys))
            node.insert(kKeys, QJsonObject{});
        if (!node.contains(kValues))
            node.insert(kValues, QJsonObject{});
        return true;
    });
}

bool keyExists(Hive hive, const QString &key)
{
    const auto path = parts(hive, key);
    const auto root = load();
    return path && root && find(*root, *path).has_value();
}

std::optional<QString> value(Hive hive, const QString &key, const QString &name)
{
    const auto path = parts(hive, key);
    const auto root = load();
    if (!path || !root)
        return std::nullopt;
    const auto node = find(*root, *path);
    if (!node)
        return std::nullopt;
    const QJsonObject values = node->value(kValues).toObject();
    const auto stored = storedName(values, name);
    // Only text values are strings to the programs; anything else is as absent.
    if (!stored || !values.value(*stored).isString())
        return std::nullopt;
    return values.value(*stored).toString();
}

bool setValue(Hive hive, const QString &key, const QString &name, const QString &data)
{
    return change(hive, key, true, [&](QJsonObject &node, bool &changed) {
        QJsonObject values = node.value(kValues).toObject();
        const QString stored = storedName(values, name).value_or(name);
        changed = values.value(stored) != QJsonValue(data) || !node.contains(kKeys);
        values.insert(stored, data);
        node.insert(kValues, values);
        if (!node.contains(kKeys))
            node.insert(kKeys, QJsonObject{});
        return true;
    });
}

QStringList valueNames(Hive hive, const QString &key)
{
    return namesIn(hive, key, kValues);
}

QStringList subKeys(Hive hive, const QString &key)
{
    return namesIn(hive, key, kKeys);
}

bool removeKey(Hive hive, const QString &key)
{
    const auto path = parts(hive, key);
    if (!path || path->size() < 2)
        return false; // a hive itself is never removed
    if (!keyExists(hive, key))
        return true;
    QStringList parent = key.split(u'\\', Qt::SkipEmptyParts);
    const QString last = parent.takeLast();
    return change(hive, parent.join(u'\\'), false, [&](QJsonObject &node, bool &changed) {
        QJsonObject children = node.value(kKeys).toObject();
        if (const auto stored = storedName(children, last)) {
            children.remove(*stored);
            changed = true;
        }
        node.insert(kKeys, children);
        return true;
    });
}

bool removeValue(Hive hive, const QString &key, const QString &name)
{
    if (!keyExists(hive, key))
        return true;
    return change(hive, key, false, [&](QJsonObject &node, bool &changed) {
        QJsonObject values = node.value(kValues).toObject();
        if (const auto stored = storedName(values, name)) {
            values.remove(*stored);
            changed = true;
        }
        node.insert(kValues, values);
        return true;
    });
}

} // namespace platform::registry
