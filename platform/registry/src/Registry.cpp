/*
 * Holds the registry as a tree of nodes in memory and mirrors it to a text file. A call that reads
 * or changes keys builds a KeyAccess, which takes the lock, loads the file if needed and turns the
 * handle into a node. Changes edit the tree and then go through commit, which rewrites the whole
 * file, or reads the old one back when writing fails. Handles store a path and a serial rather
 * than a node pointer, so they can outlive the node they were opened on.
 */
#include "registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

struct RegistryKey {
    // The root's name first, then the names of the levels as created.
    QStringList path;
    // The node the handle was opened on; a key deleted and made again is another node.
    quint64 serial;
};

namespace {

struct Value {
    QString name;
    DWORD type = REG_BINARY;
    QByteArray data;
};

// The lower-case map keys make lookups ignore case and fix the name order used for enumeration and
// for the file, while name keeps the spelling to show.
struct Node {
    QString name;
    quint64 serial = 0;
    std::map<QString, std::unique_ptr<Node>> children; // by lower-case name
    std::map<QString, Value> values;                     // by lower-case name
};

// A root is recognised by its address in this array, and its index here is also its index in
// Store::roots.
RegistryKey rootHandles[] = {{{QStringLiteral("HKEY_CLASSES_ROOT")}, 1},
                             {{QStringLiteral("HKEY_CURRENT_USER")}, 2},
                             {{QStringLiteral("HKEY_LOCAL_MACHINE")}, 3}};

// All the shared state. The lock must be held for every access; it is not recursive, so code
// running under it must not call the public functions that take it.
struct Store {
    std::mutex lock;
    QString loadedFrom;
    bool loaded = false;
    Node roots[3];
    // Serials 1 to 3 belong to the roots. The counter is not reset by a load, so a number is not
    // given out twice.
    quint64 nextSerial = 4;
    std::set<HKEY> openHandles;
    QString faultFragment;
    LONG faultCode = ERROR_SUCCESS;
};

Store& store()
{
    static Store instance;
    return instance;
}

QString lower(const QString& text)
{
    return text.toLower();
}

Node* rootNode(Store& s, HKEY key)
{
    for (int i = 0; i < 3; ++i)
        if (key == &rootHandles[i])
            return &s.roots[i];
    return nullptr;
}

// Replaces the characters that carry meaning in the file by a percent sign and four hexadecimal
// digits: "a=b" becomes "a%003db". That way the first equals sign of a line always ends the name,
// a bracket marks a key line, and a value really named "@" differs from the default value.
QString escape(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == u'=' || c == u'@' || c == u'[' || c == u']' || c == u'\\' || c == u'\n' || c == u'\r')
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

QString unescape(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Four more characters must follow the percent sign. If they are missing or are not a
        // hexadecimal number, the sign is kept as it stands.
        if (text[i] == u'%' && i + 4 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A REG_SZ value that is well-formed UTF-16 text with one terminating zero is kept as text.
bool textOf(const Value& value, QString* text)
{
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2)
        return false;
    const auto* units = reinterpret_cast<const char16_t*>(value.data.constData());
    // The count leaves out the terminator: 6 bytes are 3 units, of which 2 are text.
    const qsizetype count = value.data.size() / 2 - 1;
    if (units[count] != 0)
        return false;
    // A zero inside the text sends the value to the hexadecimal form, which keeps each byte.
    for (qsizetype i = 0; i < count; ++i)
        if (units[i] == 0)
            return false;
    *text = QString::fromUtf16(units, count);
    return true;
}

// Picks the most readable form that loses nothing. The bytes 2a 00 00 00 of a REG_DWORD give
// "dword:0000002a"; a value whose data does not fit its type, such as a REG_DWORD of 3 bytes,
// falls through to "hex(4):" and its bytes.
QString valueText(const Value& value)
{
    QString text;
    if (textOf(value, &text))
        return QStringLiteral("sz:") + text;
    if (value.type == REG_DWORD && value.data.size() == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(value.data.constData());
        // The lowest byte comes first. The top byte is made unsigned before the shift, since
        // shifting it by 24 as an int could reach the sign bit.
        const quint32 number = b[0] | b[1] << 8 | b[2] << 16 | quint32(b[3]) << 24;
        return QStringLiteral("dword:%1").arg(number, 8, 16, QChar(u'0'));
    }
    return QStringLiteral("hex(%1):%2").arg(value.type).arg(QString::fromLatin1(value.data.toHex(',')));
}

// The reverse of valueText; false means the text has none of the three forms or a bad number.
bool parseValue(const QString& text, Value* value)
{
    if (text.startsWith(QStringLiteral("sz:"))) {
        const QString content = text.mid(3);
        value->type = REG_SZ;
        // One unit more than the text is copied to take in the terminating zero, so "ab" gives 6
        // bytes.
        value->data = QByteArray(reinterpret_cast<const char*>(content.utf16()), (content.size() + 1) * 2);
        return true;
    }
    if (text.startsWith(QStringLiteral("dword:"))) {
        bool ok = false;
        const quint32 number = text.mid(6).toUInt(&ok, 16);
        if (!ok)
            return false;
        value->type = REG_DWORD;
        value->data = QByteArray(4, 0);
        for (int i = 0; i < 4; ++i)
            value->data[i] = static_cast<char>(number >> (8 * i));
        return true;
    }
    if (text.startsWith(QStringLiteral("hex("))) {
        const qsizetype close = text.indexOf(QStringLiteral("):"));
        bool ok = false;
        const DWORD type = text.mid(4, close - 4).toUInt(&ok);
        if (close < 0 || !ok)
            return false;
        value->type = type;
        value->data = QByteArray::fromHex(text.mid(close + 2).remove(u',').toLatin1());
        return true;
    }
    return false;
}

// Each key gets its own line even without values, so empty keys survive a reload. Parents come
// before their children.
void writeNode(QTextStream& out, const Node& node, const QString& path)
{
    out << '[' << path << "]\n";
    for (const auto& [key, value] : node.values)
        out << (value.name.isEmpty() ? QStringLiteral("@") : escape(value.name)) << '=' << escape(valueText(value)) << '\n';
    for (const auto& [key, child] : node.children)
        writeNode(out, *child, path + u'\\' + child->name);
}

bool save(Store& s)
{
    const QString file = registry::storeFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failed
    // save leaves the former contents in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    {
        // The stream lives in its own block because its destructor flushes the buffered text,
        // which must reach the file before commit.
        QTextStream text(&out);
        for (int i = 0; i < 3; ++i)
            writeNode(text, s.roots[i], rootHandles[i].path.first());
    }
    return out.commit();
}

// Finds a child by name without regard to case; with create set, a missing one is added with the
// given spelling and a fresh serial. Nothing is written to the file here, so callers must commit.
Node* childOf(Node* node, const QString& name, bool create, Store& s)
{
    auto it = node->children.find(lower(name));
    if (it != node->children.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto child = std::make_unique<Node>();
    child->name = name;
    child->serial = s.nextSerial++;
    Node* made = child.get();
    node->children.emplace(lower(name), std::move(child));
    return made;
}

// Rebuilds the tree from the file. Keys below the roots get new serials, so handles opened on them
// earlier answer ERROR_KEY_DELETED afterwards, while root handles go on working.
void load(Store& s)
{
    for (auto& root : s.roots) {
        root.children.clear();
        root.values.clear();
    }
    for (int i = 0; i < 3; ++i)
        s.roots[i].serial = rootHandles[i].serial;
    // Recorded before the file is opened, so a missing file counts as a loaded, empty registry and
    // is not tried again on each call.
    s.loadedFrom = registry::storeFile();
    s.loaded = true;
    QFile file(s.loadedFrom);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    Node* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QStringList names = line.mid(1, line.size() - 2).split(u'\\');
            // An unknown root or an empty level leaves no current key, and the value lines below
            // it are then skipped until the next key line.
            current = nullptr;
            for (int i = 0; i < 3; ++i)
                if (names.first().compare(rootHandles[i].path.first(), Qt::CaseInsensitive) == 0)
                    current = &s.roots[i];
            for (qsizetype level = 1; current && level < names.size(); ++level)
                current = names[level].isEmpty() ? nullptr : childOf(current, names[level], true, s);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        Value value;
        if (!current || equals < 0 || !parseValue(unescape(line.mid(equals + 1)), &value))
            continue;
        // The marker is compared before unescaping: a plain "@" is the default value, while
        // "%0040" is a value that is really named "@".
        const QString name = line.left(equals);
        value.name = name == QStringLiteral("@") ? QString() : unescape(name);
        current->values[lower(value.name)] = value;
    }
}

// Loads on first use and again when the configuration folder now leads to another file. The caller
// must hold the store's lock.
Store& loadedStore()
{
    Store& s = store();
    if (!s.loaded || s.loadedFrom != registry::storeFile())
        load(s);
    return s;
}

// The node a handle stands for, or null with the code that says why.
Node* nodeOf(Store& s, HKEY key, LONG* code)
{
    if (Node* root = rootNode(s, key))
        return root;
    // The set is searched before the handle is read, so a closed or foreign pointer is refused
    // without touching its memory.
    if (!key || !s.openHandles.count(key)) {
        *code = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    Node* node = nullptr;
    for (int i = 0; i < 3; ++i)
        if (rootHandles[i].path.first() == key->path.first())
            node = &s.roots[i];
    for (qsizetype level = 1; node && level < key->path.size(); ++level)
        node = childOf(node, key->path[level], false, s);
    // The path may lead to a key again although the one opened was deleted. If the handle holds
    // serial 7 and the new node has 9, the handle still counts as deleted.
    if (!node || node->serial != key->serial) {
        *code = ERROR_KEY_DELETED;
        return nullptr;
    }
    return node;
}

// The store, locked and loaded for one call, and the node a handle stands for (null, with the
// code that says why, for a bad handle).
struct KeyAccess {
    // The lock is held as long as this object lives, so the node stays valid for the rest of the
    // call. The members s and guard are declared in the order needed: the guard takes its lock
    // from s.
    explicit KeyAccess(HKEY key) : s(store()), guard(s.lock)
    {
        loadedStore();
        node = nodeOf(s, key, &code);
    }
    Store& s;
    std::lock_guard<std::mutex> guard;
    Node* node = nullptr;
    LONG code = ERROR_SUCCESS;
};

// Empty parts are dropped, so "a\\b\\" gives two names and an empty sub-key gives none, which
// stands for the parent itself.
QStringList splitSubKey(const QString& subKey)
{
    return subKey.split(u'\\', Qt::SkipEmptyParts);
}

// Uses the injected fault when the change touches a path holding its fragment.
bool faultHits(Store& s, const QStringList& path, LONG* code)
{
    if (s.faultFragment.isEmpty() || !path.join(u'\\').contains(s.faultFragment, Qt::CaseInsensitive))
        return false;
    *code = s.faultCode;
    s.faultFragment.clear();
    return true;
}

// Allocates the handle that RegCloseKey later deletes, and lists it as open so that nodeOf accepts
// it.
HKEY newHandle(Store& s, QStringList path, quint64 serial)
{
    auto* handle = new RegistryKey{std::move(path), serial};
    s.openHandles.insert(handle);
    return handle;
}

// The tree has already been changed at this point. When the file cannot be written, loading it
// again throws the change away, so memory does not run ahead of the file.
LONG commit(Store& s)
{
    if (save(s))
        return ERROR_SUCCESS;
    load(s);
    return ERROR_CANTWRITE;
}

// Walks the sub-key level by level. For "a\\b\\c" with only "a" present, the fault is checked once
// at "b" against the full path, then "b" and "c" are made and the file is written once. Opening
// only existing levels writes nothing.
LONG openOrCreate(HKEY parent, const QString& subKey, HKEY* result, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    KeyAccess access(parent);
    if (!access.node)
        return access.code;
    Store& s = access.s;
    Node* node = access.node;
    LONG code = ERROR_SUCCESS;
    QStringList path = parent->path;
    const QStringList names = splitSubKey(subKey);
    bool changed = false;
    for (const QString& name : names) {
        Node* next = childOf(node, name, false, s);
        if (!next) {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            // Checked before the first level is made, so a fault creates nothing.
            if (!changed && faultHits(s, parent->path + names, &code))
                return code;
            next = childOf(node, name, true, s);
            changed = true;
        }
        node = next;
        // The stored spelling is taken rather than the caller's, so the handle's path shows the
        // key as it was created.
        path.append(node->name);
    }
    if (changed && (code = commit(s)) != ERROR_SUCCESS)
        return code;
    *result = newHandle(s, path, node->serial);
    return ERROR_SUCCESS;
}

} // namespace

const HKEY HKEY_CLASSES_ROOT = &rootHandles[0];
const HKEY HKEY_CURRENT_USER = &rootHandles[1];
const HKEY HKEY_LOCAL_MACHINE = &rootHandles[2];

LONG RegCreateKeyEx(HKEY parent, const QString& subKey, HKEY* result)
{
    return openOrCreate(parent, subKey, result, true);
}

LONG RegOpenKeyEx(HKEY parent, const QString& subKey, HKEY* result)
{
    return openOrCreate(parent, subKey, result, false);
}

// Needs no node, so a handle whose key was deleted can still be closed. Roots answer success and
// stay open.
LONG RegCloseKey(HKEY key)
{
    Store& s = store();
    std::lock_guard guard(s.lock);
    if (rootNode(s, key))
        return ERROR_SUCCESS;
    // Only a listed handle reaches the delete; closing one twice gives ERROR_INVALID_HANDLE
    // instead of freeing it again.
    if (!s.openHandles.erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const QString& name, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    KeyAccess access(key);
    if (!access.node)
        return access.code;
    Store& s = access.s;
    Node* node = access.node;
    LONG code = ERROR_SUCCESS;
    if (faultHits(s, key->path, &code))
        return code;
    // Replaces the whole entry, so the name takes on the spelling of the latest call; the bytes
    // are copied.
    node->values[lower(name)] = Value{name, type, QByteArray(reinterpret_cast<const char*>(data), size)};
    return commit(s);
}

// On entry the size is the room in the buffer, on return the size of the value. With 4 bytes
// stored and room for 2, it is set to 4, nothing is copied and ERROR_MORE_DATA is returned; the
// type is filled in even then.
LONG RegQueryValueEx(HKEY key, const QString& name, DWORD* type, BYTE* data, DWORD* size)
{
    KeyAccess access(key);
    if (!access.node)
        return access.code;
    Node* node = access.node;
    const auto it = node->values.find(lower(name));
    if (it == node->values.end())
        return ERROR_FILE_NOT_FOUND;
    const Value& value = it->second;
    if (type)
        *type = value.type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed)
        std::memcpy(data, value.data.constData(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// The index counts in the order of the lower-case names, so "A" comes before "b". Creating or
// deleting a key shifts the indexes after it.
LONG RegEnumKeyEx(HKEY key, DWORD index, QString* name)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;
    KeyAccess access(key);
    if (!access.node)
        return access.code;
    Node* node = access.node;
    if (index >= node->children.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = node->children.begin();
    std::advance(it, index);
    *name = it->second->name;
    return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY parent, const QString& subKey)
{
    const QStringList names = splitSubKey(subKey);
    // Without this check an empty sub-key would have no last name to look up below.
    if (names.isEmpty())
        return ERROR_INVALID_PARAMETER;
    KeyAccess access(parent);
    if (!access.node)
        return access.code;
    Store& s = access.s;
    Node* node = access.node;
    LONG code = ERROR_SUCCESS;
    QStringList path = parent->path;
    // Stops one level early, because the last name is looked up in its parent's map, from which it
    // is erased.
    for (qsizetype level = 0; level + 1 < names.size(); ++level) {
        node = childOf(node, names[level], false, s);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        path.append(node->name);
    }
    const auto it = node->children.find(lower(names.last()));
    if (it == node->children.end())
        return ERROR_FILE_NOT_FOUND;
    if (!it->second->children.empty())
        return ERROR_ACCESS_DENIED;
    path.append(it->second->name);
    // Checked after the other refusals, so an injected fault is used up only by a deletion that
    // would otherwise go ahead.
    if (faultHits(s, path, &code))
        return code;
    node->children.erase(it);
    return commit(s);
}

namespace registry {

// Worked out afresh on each call, which lets loadedStore notice that the folder has changed.
QString storeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/vela-zn-registry/registry.txt");
}

namespace {
// Shows values in the same form as the file but without the escapes, for reading and comparing
// rather than for loading.
void dumpNode(QStringList& out, const Node& node, const QString& path)
{
    out.append(path);
    for (const auto& [key, value] : node.values)
        out.append(path + QStringLiteral(": ") + (value.name.isEmpty() ? QStringLiteral("@") : value.name)
                   + QStringLiteral(" = ") + valueText(value));
    for (const auto& [key, child] : node.children)
        dumpNode(out, *child, path + u'\\' + child->name);
}
} // namespace

QStringList dump()
{
    Store& s = store();
    std::lock_guard guard(s.lock);
    loadedStore();
    QStringList out;
    // Starts at the children, so the roots themselves and values set directly on them are not
    // listed.
    for (int i = 0; i < 3; ++i)
        for (const auto& [key, child] : s.roots[i].children)
            dumpNode(out, *child, rootHandles[i].path.first() + u'\\' + child->name);
    return out;
}

void reload()
{
    Store& s = store();
    std::lock_guard guard(s.lock);
    load(s);
}

void failNextChange(const QString& pathFragment, LONG code)
{
    Store& s = store();
    std::lock_guard guard(s.lock);
    // Replaces a fault still waiting. It is separate from the loaded keys, so a reload does not
    // clear it.
    s.faultFragment = pathFragment;
    s.faultCode = code;
}

} // namespace registry
