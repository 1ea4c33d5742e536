// The chunk container on the shipped voice map, described by a small definition and template of
// the test's own.

#include "ContainerFixture.h"
#include "ShippedEditor.h"

#include "files/CLibFileZBKF.h"
#include "files/LibraryLayouts.h"
#include "model/ByteUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace containerfixture;

// Gives each test a data folder copy of its own, whose voice map is turned into a chunk container,
// and an empty folder for saved files. container keeps the template's bytes and chunk starts, from
// which the tests work out their offsets.
class ChunkContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = copyOfDataFolder("zbkf");
        ASSERT_TRUE(installContainer(data, &container));
        files = testsupport::freshFolder("zbkf-files");
    }

    QString data;
    QString files;
    Container container;
};

TEST_F(ChunkContainer, SavedContainerOpensWithItsNamesAndVoices)
{
    // Bank 3 is the drum bank and bank 1 starts at slot 128 of the normal chunks, so the three
    // names cover both chunk groups and a bank that starts inside a chunk.
    ShippedEditor a(data);
    ASSERT_NE(a.voices(), nullptr);
    a.memory.setVoiceName(0, 7, "Bass");
    a.memory.setVoiceName(3, 1, "Kit");
    a.memory.setVoiceName(1, 2, "Pad");
    const QString path = files + "/Bank.A.vcx";
    CLibraryFile file(a.voices(), path);
    EXPECT_EQ(file.dataSize(), container.bytes.size());
    ASSERT_TRUE(file.save());
    const QByteArray saved = readFile(path);
    ASSERT_EQ(saved.size(), container.bytes.size());
    EXPECT_EQ(saved.left(kHeader + kCatalogue), container.bytes.left(kHeader + kCatalogue));
    EXPECT_EQ(readFile(files + "/Bank.xyz"), "companion") << "the companion under the base name";

    // Slots of 32 bytes start behind a chunk's 32-byte head.
    const int names = container.chunk[1] + 32;
    EXPECT_EQ(saved.mid(names + 32 * 7, 16), QByteArray("Bass      ") + QByteArray(6, '\0'));
    EXPECT_EQ(saved.mid(names + 32 * 7 + 16, 16), QByteArray(16, char(kSlotFill))) << "past byte 15: the template's";
    EXPECT_EQ(saved.mid(names + 32 * (128 + 2), 4), "Pad ");
    // The entry list has one leading slot, then 384 normal, 32 drum and 128 board entries, 545 in
    // all. Normal voice 7 is therefore in slot 8 and drum voice 1 in slot 1 + 384 + 1 = 386.
    const int entries = container.chunk[0] + 32;
    EXPECT_EQ(saved.mid(entries, 32), QByteArray(32, char(kSlotFill))) << "slot 0 keeps the template's bytes";
    EXPECT_EQ(saved.mid(entries + 32 * 8 + 16, 16), QByteArray("Bass      ") + QByteArray(6, '\0'));
    EXPECT_EQ(saved.mid(entries + 32 * (1 + 384 + 1) + 16, 3), "Kit");
    // Voice data follows the head and all 384 slots, so it starts 32 + 32 × 384 = 12320 bytes into
    // the chunk.
    const int normalData = container.chunk[2] + 32 + 32 * 384;
    EXPECT_EQ(saved.mid(normalData + 952 * 7, 952), a.storedVoice(0, 7));

    // A second editor on the same data shows that the names came from the file. Bank 2, voice 127
    // was never renamed and checks the last normal slot.
    ShippedEditor b(data);
    ASSERT_TRUE(CLibraryFile(b.voices(), path).open());
    for (const auto& [bank, voice] : {std::pair{0, 7}, {1, 2}, {2, 127}, {3, 1}})
        EXPECT_EQ(b.storedVoice(bank, voice), a.storedVoice(bank, voice)) << bank << "/" << voice;
    EXPECT_EQ(b.voiceName(3, 1), "Kit");

    CLibraryFile import(b.voices(), path);
    ASSERT_TRUE(import.openImport());
    EXPECT_EQ(import.voiceName(0, 7), "Bass");
    EXPECT_EQ(import.voiceCount(3), 32);
    int list = -1;
    EXPECT_NE(import.getVoiceData(3, 1, &list), nullptr);
    EXPECT_EQ(list, 1);
    EXPECT_EQ(import.getVoiceData(4, 0, &list), nullptr) << "no data chunk for the board banks";
    ASSERT_TRUE(import.importVoice(0, 7, 1, 9, false));
    EXPECT_EQ(b.voiceName(1, 9), "Bass");
}

TEST_F(ChunkContainer, KeptLayoutsReadTheTemplateAgainWhenTheMapIsLoadedAgain)
{
    ShippedEditor e(data);
    e.memory.setVoiceName(0, 7, "Bass");
    LibraryLayouts layouts;
    const QString path = files + "/bank.vcx";
    ASSERT_TRUE(CLibraryFile(e.voices(), path, layouts).save());
    // The 64 extra bytes make dataSize tell which template was read.
    const QByteArray longer = container.bytes + QByteArray(64, '\0');
    writeFile(QFileInfo(voiceDefinition(data)).absolutePath() + "/zntest.bin", longer);
    e.memory.setVoiceName(0, 7, "Keep");
    CLibraryFile kept(e.voices(), path, layouts);
    EXPECT_EQ(kept.dataSize(), container.bytes.size()) << "kept while the map stays";
    ASSERT_TRUE(kept.open());
    EXPECT_EQ(e.voiceName(0, 7), "Bass") << "the kept plans take the voices over";
    EXPECT_EQ(CLibraryFile(e.voices(), path).dataSize(), longer.size()) << "a file on its own reads the template";
    // Loading the map again is what makes the kept layouts give way to the longer template;
    // rewriting the file alone did not.
    ASSERT_TRUE(e.voices()->create(CPrmCtrl::VoiceMap, data));
    CLibraryFile reloaded(e.voices(), path, layouts);
    EXPECT_EQ(reloaded.dataSize(), longer.size());
    EXPECT_FALSE(reloaded.open()) << "the saved container no longer fits the new template";
}

TEST_F(ChunkContainer, AnAbsentChunkHidesALaterRecordOfTheSameId)
{
    ShippedEditor e(data);
    CLibFileZBKF reader(e.voices());
    // The first "GONE" record has offset -1 and the second a real one, so -1 shows that the first
    // match decides. "NONE" is in no record. A chunk that is found is answered by the position
    // behind its 32-byte head.
    ASSERT_TRUE(reader.usable());
    const uchar* image = reinterpret_cast<const uchar*>(container.bytes.constData());
    EXPECT_EQ(reader.findChunk(image, "GONE"), -1);
    EXPECT_EQ(reader.findChunk(image, "NONE"), -1);
    EXPECT_EQ(reader.findChunk(image, "NLST"), container.chunk[1] + 32);
}

TEST_F(ChunkContainer, AChangedCatalogueOrADataOffsetOutsideIsRefusedWithoutAChange)
{
    ShippedEditor a(data);
    a.memory.setVoiceName(0, 7, "Bass");
    const QString path = files + "/bank.vcx";
    ASSERT_TRUE(CLibraryFile(a.voices(), path).save());
    const QByteArray good = readFile(path);
    QByteArray catalogue = good;
    // Changes one offset byte of the second catalogue record: each record is a 4-byte id and a
    // 4-byte offset.
    catalogue[kHeader + 1 + 8 + 5] = char(catalogue[kHeader + 1 + 8 + 5] + 1);
    QByteArray offset = good;
    // Slot 5 keeps its data offset at byte 8. 0x7FFFFF00 is 255 below the largest 32-bit int, so
    // adding a voice's 952 bytes to it would overflow in int arithmetic.
    intToBytes(4, 0x7FFFFF00, reinterpret_cast<uchar*>(offset.data()) + container.chunk[2] + 32 + 32 * 5 + 8);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"catalogue", catalogue}, Case{"data offset", offset}, Case{"short", good.left(100)},
                          Case{"flat voice library size", QByteArray(522624, 3)}}) {
        writeFile(path, c.bytes);
        ShippedEditor b(data);
        b.memory.setVoiceName(0, 7, "Keep");
        // One snapshot serves both open and openImport: a refusal in either must leave the whole
        // memory as it was, the renamed voice included.
        const QByteArray before = b.snapshot();
        CLibraryFile file(b.voices(), path);
        EXPECT_FALSE(file.open()) << c.what;
        EXPECT_FALSE(file.openImport()) << c.what;
        EXPECT_EQ(b.snapshot(), before) << c.what;
    }
}

} // namespace
