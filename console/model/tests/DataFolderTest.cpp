/*
 * Checks that data files are found whatever the case of their folder and file names, with an exact
 * spelling preferred, and that the ini reader opens such a path too. The tests build their trees
 * in fresh folders.
 */
#include "model/CDataFolder.h"
#include "model/CIniFileJob.h"

#include "testsupport/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT here leaves just this helper; the calling test runs on and fails at its own
// checks.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(CDataFolder, ModuleFolderHoldsTheCoreLibrary)
{
    EXPECT_TRUE(QFileInfo::exists(CDataFolder::moduleFolder() + "/libvela_zn_ene21_console.so"));
}

TEST(CDataFolder, ResolvesFolderAndFileNamesWithoutRegardToCase)
{
    const QString root = testsupport::freshFolder(QStringLiteral("data"));
    const QString real = root + "/TZEDITOR/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";
    writeFile(real, "[s]\nk=voice\n");

    const QString asSpelled = root + "/TZEditor/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";
    EXPECT_EQ(CDataFolder::resolve(asSpelled), real);
    EXPECT_EQ(CDataFolder::resolve(root + "/tzeditor/calyx-velazn/calyx-velazn(voice)/vecalyx-velazn.TPM"), real);

    // A name that matches nothing comes back exactly as given, without correcting its folder part.
    const QString absent = root + "/TZEditor/CALYX-VELAZN/none.tpm";
    EXPECT_EQ(CDataFolder::resolve(absent), absent);

    CIniFileJob job(asSpelled);
    ASSERT_TRUE(job.isOpen());
    ASSERT_EQ(job.setSection("s"), 1);
    QString value;
    EXPECT_EQ(job.getString("k", &value), 1);
    EXPECT_EQ(value, "voice");
}

TEST(CDataFolder, PrefersTheExactSpelling)
{
    const QString root = testsupport::freshFolder(QStringLiteral("exact"));
    // Needs a file system that tells Data from data, otherwise the second write replaces the
    // first.
    writeFile(root + "/Data/file.tpm", "upper");
    writeFile(root + "/data/file.tpm", "lower");
    EXPECT_EQ(CDataFolder::resolve(root + "/data/FILE.tpm"), root + "/data/file.tpm");
}
