/*
 * Checks that the two preset banks can be written to a file and read back, and that a damaged file
 * leaves the voices as they were. mark() fills the voices with a known pattern and presets() joins
 * them into one array, so a test can compare the whole content before and after a read.
 */
#include "TmbMemFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class PresetsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(memory.load(VoiceMemory::definition()), 1);
        path = testsupport::freshFolder("presets") + "/CALYX-VELAPRESETS";
        mark(0x10);
    }

    // Gives every preset voice its own bytes, starting at first.
    void mark(int first)
    {
        for (short bank : {kPresetA, kPresetB}) {
            for (short v = 0; v < memory.mem.bankInfo(bank)->voiceNum; ++v) {
                int size = 0;
                uchar* data = memory.mem.getVoiceData(bank, v, &size);
                // With first 0x10, bank 2 starts at 0x10 + 0x20 = 0x30. Marking again with 0x40
                // raises each byte by 0x30, so old and new content differ everywhere.
                for (int i = 0; i < size; ++i)
                    data[i] = static_cast<uchar>(first + bank * 16 + v * 4 + i);
            }
        }
    }

    QByteArray presets()
    {
        QByteArray all;
        for (short bank : {kPresetA, kPresetB})
            for (short v = 0; v < memory.mem.bankInfo(bank)->voiceNum; ++v)
                all += memory.voice(bank, v);
        return all;
    }

    static QByteArray readFile(const QString& name)
    {
        QFile file(name);
        // A file that cannot be opened reads as empty, which the size check in the round trip then
        // catches.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    VoiceMemory memory;
    QString path;
};

TEST_F(PresetsFileTest, PresetBanksRoundTripInTheFileLayout)
{
    const QByteArray written = presets();
    ASSERT_TRUE(memory.mem.writePresets(path));
    const QByteArray file = readFile(path);
    // Bank 2: index, voice size 12, 3 voices, then each voice with its length; bank 3 follows.
    ASSERT_EQ(file.size(), 9 + 3 * (4 + 12) + 9 + 2 * (4 + 28));
    // Numbers are stored high byte first: four bytes of bank index, four of voice size, one of
    // voice count, then the length of the first voice.
    EXPECT_EQ(file.left(13), QByteArray::fromHex("000000020000000C030000000C"));
    EXPECT_EQ(file.mid(9 + 3 * 16, 13), QByteArray::fromHex("000000030000001C020000001C"));

    // Overwrites the voices, so they can match again only if the file was really read.
    mark(0x40);
    ASSERT_EQ(memory.mem.readPresets(path), 1);
    EXPECT_EQ(presets(), written);
}

TEST_F(PresetsFileTest, ADamagedFileChangesNoVoice)
{
    ASSERT_TRUE(memory.mem.writePresets(path));
    const QByteArray good = readFile(path);
    const int second = 9 + 3 * 16; // where bank 3 starts
    QByteArray wrongCount = good;
    // The fault sits in the second bank behind a good first one, so the file has to be checked as
    // a whole before any voice is changed.
    wrongCount[second + 8] = 3;
    QByteArray wrongBank = good;
    wrongBank[3] = 4;
    QByteArray longRecord = good;
    // The low byte of the first voice's length, 13 where the voice has 12 bytes.
    longRecord[9 + 3] = 13;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"second bank with another voice count", wrongCount},
        {"another bank index", wrongBank},
        {"record longer than the voice", longRecord},
        {"truncated", good.left(good.size() - 1)},
        {"empty", QByteArray()},
    };
    // Memory must differ from the good file here, or a partly applied read would go unnoticed.
    mark(0x40);
    const QByteArray before = presets();
    for (const auto& c : cases) {
        const QString damaged = testsupport::freshFolder("presets-damaged") + "/CALYX-VELAPRESETS";
        writeFile(damaged, c.bytes);
        EXPECT_EQ(memory.mem.readPresets(damaged), 0) << c.name;
        EXPECT_EQ(presets(), before) << c.name;
    }
    EXPECT_EQ(memory.mem.readPresets(path + ".missing"), 0);
}

TEST_F(PresetsFileTest, AFailedWriteReportsFailure)
{
    // The folder "gone" does not exist, so the file cannot be created.
    EXPECT_FALSE(memory.mem.writePresets(testsupport::freshFolder("presets-nofolder") + "/gone/file"));
}

} // namespace
