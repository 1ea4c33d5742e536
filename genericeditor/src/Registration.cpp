/*
 * Writes and removes the registry entries through which COM finds the editor and its property
 * page, and the entry that lists the plug-in. registerServer() creates both class keys and then
 * the plug-in key; unregisterServer() removes the plug-in key first and then the classes. A step
 * runs only if the one before it worked; a failure comes back as SELFREG_E_CLASS and leaves the
 * earlier steps in place.
 */
#include "genericeditor/Registration.h"

#include "genericeditor/ClassIds.h"

#include "com/TaskMemory.h"

namespace Registration {

namespace {

QString classIdText(const GUID& classId)
{
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(classId, &text)))
        return {};
    const QString result = QString::fromUtf16(text);
    // StringFromCLSID allocates the text with the COM task allocator, so it is freed here once
    // copied.
    CoTaskMemFree(text);
    return result;
}

// String values are written with their terminating zero, two bytes per character.
LONG setText(HKEY key, const QString& name, const QString& text)
{
    // The size counts bytes: a text of 3 characters gives (3 + 1) * 2 = 8.
    return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// Creates `path` and sets the values; the key is closed again whatever happened.
bool writeKey(HKEY root, const QString& path, const QList<std::pair<QString, QString>>& texts)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, path, &key) != ERROR_SUCCESS)
        return false;
    bool written = true;
    // After the first failure `written` stays false and the remaining values are skipped.
    for (const auto& [name, text] : texts)
        written = written && setText(key, name, text) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

bool registerClass(const GUID& classId, const QString& name, const QString& threadingModel, const QString& modulePath)
{
    const QString text = classIdText(classId);
    if (text.isEmpty())
        return false;
    const QString classKey = QStringLiteral("CLSID\\") + text;
    // An empty name means the key's default value: the class name here, the library path below.
    return writeKey(HKEY_CLASSES_ROOT, classKey, {{QString(), name}})
        && writeKey(HKEY_CLASSES_ROOT, classKey + QStringLiteral("\\InprocServer32"),
                    {{QString(), modulePath}, {QStringLiteral("ThreadingModel"), threadingModel}});
}

bool registerPlugin()
{
    const QString text = classIdText(CLSID_CalyxEditor);
    if (text.isEmpty())
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPluginsKey + u'\\' + text, &key) != ERROR_SUCCESS)
        return false;
    // A REG_DWORD is stored low byte first, so a type of 0x0102 would go out as 02 01 00 00.
    const BYTE type[4] = {BYTE(kPluginKeyType), BYTE(kPluginKeyType >> 8), 0, 0};
    const bool written = RegSetValueEx(key, QStringLiteral("TQ5_KEY_TYPE"), REG_DWORD, type, 4) == ERROR_SUCCESS
        && setText(key, QStringLiteral("TQ5_KEY_PLUGIN_NAME"), kPluginName) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

} // namespace

HRESULT registerServer(const QString& modulePath)
{
    const bool done = registerClass(CLSID_CalyxEditor, kPluginName + QStringLiteral(" Editor"), QStringLiteral("Both"), modulePath)
        && registerClass(CLSID_CalyxEditorPage, QStringLiteral("Property Page for ") + kPluginName,
                         QStringLiteral("Apartment"), modulePath)
        && registerPlugin();
    return done ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterServer()
{
    const QString editor = classIdText(CLSID_CalyxEditor);
    // A second call ends here, since the plug-in key is already gone and can't be opened.
    if (editor.isEmpty() || deleteKeyRecursively(HKEY_LOCAL_MACHINE, kPluginsKey + u'\\' + editor) != ERROR_SUCCESS
        || deleteKeyRecursively(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + editor) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const QString page = classIdText(CLSID_CalyxEditorPage);
    if (page.isEmpty() || deleteKeyRecursively(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + page) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return S_OK;
}

LONG deleteKeyRecursively(HKEY parent, const QString& subKey)
{
    // An empty name would open `parent` itself, and the loop would then empty it.
    if (subKey.isEmpty())
        return ERROR_BADKEY;
    HKEY key = nullptr;
    LONG code = RegOpenKeyEx(parent, subKey, &key);
    if (code != ERROR_SUCCESS)
        return code;
    QString child;
    // The index stays 0 because the child just deleted is gone and the next one has moved up.
    // Children go first, since RegDeleteKey refuses a key that still has subkeys.
    while ((code = RegEnumKeyEx(key, 0, &child)) == ERROR_SUCCESS) {
        code = deleteKeyRecursively(key, child);
        if (code != ERROR_SUCCESS)
            break;
    }
    if (code == ERROR_NO_MORE_ITEMS || code == ERROR_BADKEY)
        code = RegDeleteKey(parent, subKey);
    RegCloseKey(key);
    return code;
}

} // namespace Registration
