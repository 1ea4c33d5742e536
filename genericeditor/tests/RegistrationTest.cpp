/*
 * Checks which registry keys registering and unregistering the component write and remove. Each
 * test starts from an empty registry store, calls Registration, and compares the text dump of the
 * registry with a full expected listing or looks for single keys in it. Failures are provoked by
 * removing a key beforehand or by telling the registry to refuse its next matching change.
 */
#include "genericeditor/Registration.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// These ids are spelled out instead of being taken from the component, so a changed class id makes
// the tests fail.
const QString kEditorKey = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}");
const QString kPageKey = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}");
const QString kPluginKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}");

// The order matters, because the dump is compared as one text. A key stands on a line of its own,
// followed by its values as name, type and data, with @ for the default value. Parent keys that
// registering had to create are listed too. The two classes differ in their threading model:
// Apartment for the page, Both for the editor.
const QStringList kRegistered = {
    "HKEY_CLASSES_ROOT\\CLSID",
    "HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}",
    "HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}: @ = sz:Property Page for CALYX-VELA ZN (Multi)",
    "HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}\\InprocServer32",
    "HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}\\InprocServer32: @ = sz:/opt/vela/libeditor.so",
    "HKEY_CLASSES_ROOT\\CLSID\\{76C3E47F-C63E-4A47-8231-C2DB054E56FC}\\InprocServer32: ThreadingModel = sz:Apartment",
    "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}",
    "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}: @ = sz:CALYX-VELA ZN (Multi) Editor",
    "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}\\InprocServer32",
    "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}\\InprocServer32: @ = sz:/opt/vela/libeditor.so",
    "HKEY_CLASSES_ROOT\\CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}\\InprocServer32: ThreadingModel = sz:Both",
    "HKEY_LOCAL_MACHINE\\Software",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}: TQ5_KEY_PLUGIN_NAME = sz:CALYX-VELA ZN (Multi)",
    "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}: TQ5_KEY_TYPE = dword:00002a42",
};

// What is left of the registry once the component's keys are gone: the parents it created.
const QStringList kParents = {"HKEY_CLASSES_ROOT\\CLSID", "HKEY_LOCAL_MACHINE\\Software",
                              "HKEY_LOCAL_MACHINE\\Software\\Orvane", "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5",
                              "HKEY_LOCAL_MACHINE\\Software\\Orvane\\TQ5\\Plugins"};

// As one std::string with line breaks, a mismatch is printed by googletest as a line by line
// difference.
std::string joined(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file must go before the reload, which would otherwise read the keys of the preceding
        // test back in and break the comparisons with the full listing.
        QFile::remove(registry::storeFile());
        registry::reload();
    }
};

TEST_F(RegistrationTest, RegisteringWritesExactlyTheKeysAndTwiceChangesNothing)
{
    ASSERT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), S_OK);
    EXPECT_EQ(joined(registry::dump()), joined(kRegistered));
    ASSERT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), S_OK);
    // Reloading first makes the comparison cover what was stored, not just what is held in memory.
    registry::reload();
    EXPECT_EQ(joined(registry::dump()), joined(kRegistered));
}

TEST_F(RegistrationTest, UnregisteringRemovesWholeTreesOfTheComponent)
{
    ASSERT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), S_OK);
    HKEY deep = nullptr;
    // Windows refuses to delete a key that still has subkeys, so three extra levels below the
    // editor's class show that unregistering works its way down to the deepest key.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}\\a\\b\\c", &deep),
              ERROR_SUCCESS);
    RegCloseKey(deep);
    EXPECT_EQ(Registration::unregisterServer(), S_OK);
    EXPECT_EQ(joined(registry::dump()), joined(kParents));
}

TEST_F(RegistrationTest, AMissingPluginKeyFailsUnregisteringAndKeepsTheClasses)
{
    ASSERT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), S_OK);
    ASSERT_EQ(Registration::deleteKeyRecursively(HKEY_LOCAL_MACHINE, Registration::kPluginsKey
                                                      + "\\{9EC8465B-98BD-4699-B4CE-798E37B39BBA}"),
              ERROR_SUCCESS);
    // The class keys are still there after the failure, so unregistering deals with the plugin key
    // first and stops when that is missing.
    EXPECT_EQ(Registration::unregisterServer(), SELFREG_E_CLASS);
    EXPECT_TRUE(registry::dump().contains(kEditorKey));
    EXPECT_TRUE(registry::dump().contains(kPageKey));
}

TEST_F(RegistrationTest, AFailingStepFailsRegisteringAndKeepsWhatWasWritten)
{
    // The refusal hits the plugin part, which comes after the class keys. Nothing is rolled back:
    // the page's InprocServer32 key, written earlier, stays.
    registry::failNextChange("Plugins", ERROR_ACCESS_DENIED);
    EXPECT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), SELFREG_E_CLASS);
    EXPECT_TRUE(registry::dump().contains(kPageKey + "\\InprocServer32"));
    EXPECT_FALSE(registry::dump().contains(kPluginKey));

    registry::failNextChange("{76C3E47F", ERROR_ACCESS_DENIED);
    EXPECT_EQ(Registration::unregisterServer(), SELFREG_E_CLASS);
}

TEST_F(RegistrationTest, TheRecursiveDeleteRefusesAnEmptySubKey)
{
    ASSERT_EQ(Registration::registerServer("/opt/vela/libeditor.so"), S_OK);
    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", &classes), ERROR_SUCCESS);
    // An empty name would mean the opened key itself, here the whole CLSID tree, so it is refused
    // before anything is deleted.
    EXPECT_EQ(Registration::deleteKeyRecursively(classes, ""), ERROR_BADKEY);
    RegCloseKey(classes);
    EXPECT_EQ(joined(registry::dump()), joined(kRegistered));
    // A missing key is reported with the registry's own error code, not taken as already deleted.
    EXPECT_EQ(Registration::deleteKeyRecursively(HKEY_CLASSES_ROOT, "CLSID\\{missing}"), ERROR_FILE_NOT_FOUND);
}

} // namespace
