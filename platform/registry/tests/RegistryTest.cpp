/*
 * Runs the registry calls against a store that lives in a file, starting each test from an empty
 * one. The tests build keys through handles, then check the results through the dump, through
 * fresh lookups or by enumeration. One of them reloads the store midway to prove that the data
 * survives in the file, and another injects failures to prove that a refused change leaves nothing
 * behind.
 */
#include "registry/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The text as UTF-16 with its terminating null, counted in bytes: "/lib/x.so" has 9 characters, so
// (9 + 1) * 2 = 20.
QByteArray wideText(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
}

LONG setText(HKEY key, const QString& name, const QString& text)
{
    const QByteArray bytes = wideText(text);
    return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()));
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file has to go before the reload, or the keys of the previous test would be read
        // back in.
        QFile::remove(registry::storeFile());
        registry::reload();
    }
};

TEST_F(RegistryTest, KeysAndValuesAreKeptInTheFileAndReadBack)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{A}\\InprocServer32", &key), ERROR_SUCCESS);
    EXPECT_EQ(setText(key, "", "/lib/x.so"), ERROR_SUCCESS);
    // The separators in the name and the line break in the text must come back unchanged after the
    // reload.
    EXPECT_EQ(setText(key, "Threading=Model@%", "Both\nand"), ERROR_SUCCESS);
    // Little-endian: 0x42 + 0x2A * 256 = 0x2A42, shown in the dump as dword:00002a42.
    const BYTE number[4] = {0x42, 0x2A, 0, 0};
    EXPECT_EQ(RegSetValueEx(key, "Type", REG_DWORD, number, 4), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    registry::reload();
    // Creating one path made its parent keys as well, so they are listed too.
    EXPECT_EQ(registry::dump().join(u'|').toStdString(), QStringList({"HKEY_CLASSES_ROOT\\CLSID", "HKEY_CLASSES_ROOT\\CLSID\\{A}",
                                             "HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32",
                                             "HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32: @ = sz:/lib/x.so",
                                             "HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32: Threading=Model@% = sz:Both\nand",
                                             "HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32: Type = dword:00002a42"}).join(u'|').toStdString());

    // The lower-case path finds the key, so lookup ignores case.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "clsid\\{a}\\inprocserver32", &key), ERROR_SUCCESS);
    DWORD type = 0;
    // Too small for the 20 bytes of the value: the query fails but stores the size it needs.
    DWORD size = 2;
    BYTE buffer[64] = {};
    EXPECT_EQ(RegQueryValueEx(key, "", &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, wideText("/lib/x.so").size());
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueEx(key, "", &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), int(size)), wideText("/lib/x.so"));
    EXPECT_EQ(RegQueryValueEx(key, "missing", &type, buffer, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationAndDeletionFollowTheTree)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\B", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\a\\deep", &key), ERROR_SUCCESS);

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", &software), ERROR_SUCCESS);
    QString name;
    EXPECT_EQ(RegEnumKeyEx(software, 0, &name), ERROR_SUCCESS);
    // Created second yet listed first: the order ignores case, since by character code "B" would
    // precede "a".
    EXPECT_EQ(name, "a");
    EXPECT_EQ(RegEnumKeyEx(software, 1, &name), ERROR_SUCCESS);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(RegEnumKeyEx(software, 2, &name), ERROR_NO_MORE_ITEMS);

    // A key that still has subkeys is refused; it can go once "deep" is deleted.
    EXPECT_EQ(RegDeleteKey(software, "a"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(software, ""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKey(software, "a\\deep"), ERROR_SUCCESS);
    // The handle outlives its key: writing through it fails, but it still has to be closed.
    EXPECT_EQ(setText(key, "", "x"), ERROR_KEY_DELETED);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKey(software, "a"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(software, "a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\a", &key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(software);
    EXPECT_EQ(RegCloseKey(software), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AnInjectedFaultFailsOneChangeAndChangesNothing)
{
    registry::failNextChange("plugins", ERROR_ACCESS_DENIED);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Plugins\\X", &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    // Not even the parent "Software" was left behind.
    EXPECT_TRUE(registry::dump().isEmpty());
    // The fault was used up by the failed call, so the same call now succeeds.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Plugins\\X", &key), ERROR_SUCCESS);

    registry::failNextChange("\\X", ERROR_ACCESS_DENIED);
    EXPECT_EQ(setText(key, "n", "v"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(setText(key, "n", "v"), ERROR_SUCCESS);
    RegCloseKey(key);
    registry::failNextChange("\\X", ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Plugins\\X"), ERROR_ACCESS_DENIED);
    // Three keys and the value "n": the refused deletion removed nothing.
    EXPECT_EQ(registry::dump().size(), 4);
}

} // namespace
