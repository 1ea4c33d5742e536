/*
 * Drives one BulkRequestFrame through a fixed series of requests and compares each answer, byte
 * for byte, with a message captured from a CMidiCtrl created for that request alone. Both are
 * given the same BulkMapDouble, whose settings and templates are changed before either is asked,
 * so anything stale in the frame shows up as a mismatch. The templates come from two small files
 * that differ only in the plain one.
 */
#include "BulkMapDouble.h"

#include "comm/BulkRequestFrame.h"
#include "model/CMidiCtrl.h"
#include "testsupport/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Request templates of three kinds on sets 0 to 2: plain; with a checksum from the device byte
// on; with a checksum and the first extra setting written into the low nibble of the middle
// address byte, after the address is in.
QString requestTemplates(const QString& name, const char* firstTemplate)
{
    const QString path = testsupport::freshFolder(name) + QStringLiteral("/requests.tpm");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Positions count from zero: F0 7D 10 4C 00 fills 0 to 4, so the address starts at 5, the
    // device byte 10 sits at 2, and data_pos 6 in "nibble" is the middle address byte.
    const auto section = [](const char* title, const char* bytes, int checksum, int dataPos) {
        return QStringLiteral("[%1]\nmidi_type=0\nmidi_format=%2\ndevice_num_pos=2\nbyte_count_pos=-1\n"
                              "adrs_pos=5\nchecksum=%3,0\nheader=0\nadrsLen=3\nmodify_flag=0\ndata_pos=%4\n"
                              "data_len_status=2\ndata_status=0\ndata_offset=1\n\n")
            .arg(QLatin1String(title), QLatin1String(bytes))
            .arg(checksum)
            .arg(dataPos);
    };
    const QString text = QStringLiteral("[midi_format]\nsize=3\n0=0,0,1,0\n1=0,0,2,0\n2=0,0,3,0\n\n"
                                        "[midi_format_list]\nsize=4\n0=change\n1=plain\n2=summed\n3=nibble\n\n")
        + section("change", "5,F07D104C00", -1, 0) + section("plain", firstTemplate, -1, 0)
        + section("summed", "5,F07D104C01", 2, 0) + section("nibble", "5,F07D104C01", 4, 6);
    // The QFile destructor flushes and closes the file on return, before the caller can load the
    // path.
    file.write(text.toLatin1());
    return path;
}

std::vector<uint8_t> built(BulkMapDouble& owner, int midi, const QByteArray& address, const QByteArray& data)
{
    CMidiCtrl builder(&owner, 0);
    builder.captureNext();
    builder.sendRequest(midi, reinterpret_cast<const uint8_t*>(address.constData()),
                        reinterpret_cast<const uint8_t*>(data.constData()), static_cast<int>(data.size()));
    return builder.takeCaptured();
}

} // namespace

// Every request the kept frame answers is the one the message builder makes, also as addresses,
// data, device settings and templates change between requests.
TEST(BulkRequestFrame, AnswersWhatTheBuilderBuildsAsWhatItIsBuiltFromChanges)
{
    const QString first = requestTemplates(QStringLiteral("frame-first"), "5,F07D104C01");
    const QString second = requestTemplates(QStringLiteral("frame-second"), "5,F07D304C05");
    BulkMapDouble owner(first);
    ASSERT_NE(owner.formats.type(2), nullptr);
    struct Step {
        int midi;
        QByteArray address;
        QByteArray data;
        int deviceNumber = 0;
        int extra1 = 0;
        const QString* templates = nullptr; // loaded before the request
    };
    // Order matters, since each step is judged against what the frame kept from the one before:
    // the fifth differs from the fourth only in the last address byte, the sixth from the fifth
    // only in its data.
    const Step steps[] = {
        {0, bytes({0x0E, 0x00, 0x00}), {}},
        {0, bytes({0x0E, 0x00, 0x01}), {}},
        {0, bytes({0x0E, 0x01, 0x7F}), {}},
        {0, bytes({0x12, 0x01, 0x7F}), bytes({0x05})},
        {0, bytes({0x12, 0x01, 0x7E}), bytes({0x05})},
        {0, bytes({0x12, 0x01, 0x7E}), bytes({0x06})},
        {0, bytes({0x0E, 0x02, 0x00}), {}, 3},
        {0, bytes({0x0E, 0x02, 0x01}), {}, 3, 0, &second},
        {0, bytes({0x0E, 0x02, 0x02}), {}, 3, 0, &first},
        {1, bytes({0x0E, 0x40, 0x00}), {}},
        {1, bytes({0x0E, 0x40, 0x01}), {}},
        {1, bytes({0x0E, 0x41, 0x7F}), {}, 5},
        {2, bytes({0x0E, 0x4F, 0x00}), {}},
        {2, bytes({0x0E, 0x40, 0x01}), {}},
        {2, bytes({0x0E, 0x40, 0x02}), {}, 0, 7},
        {0, bytes({0x0E, 0x00, 0x03}), {}},
    };
    // Declared outside the loop so that its state carries over from step to step.
    BulkRequestFrame frame;
    int index = 0;
    for (const Step& s : steps) {
        // Set on every step, so a step that leaves these out goes back to 0, whereas a null
        // templates pointer keeps the last loaded file.
        owner.settings.deviceNumber = static_cast<uchar>(s.deviceNumber);
        owner.settings.extra1 = static_cast<uchar>(s.extra1);
        if (s.templates)
            ASSERT_EQ(owner.formats.load(*s.templates), 1);
        const std::vector<uint8_t> expected = built(owner, s.midi, s.address, s.data);
        // Two empty messages would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty()) << index;
        EXPECT_EQ(frame.message(&owner, s.midi, reinterpret_cast<const uint8_t*>(s.address.constData()),
                                reinterpret_cast<const uint8_t*>(s.data.constData()), static_cast<int>(s.data.size())),
                  expected)
            << "step " << index;
        ++index;
    }
    // The templates define sets 0 to 2 only, so set 9 must give an empty message even though the
    // frame has just answered for set 0.
    EXPECT_TRUE(frame.message(&owner, 9, reinterpret_cast<const uint8_t*>("\x0E\0\0"), nullptr, 0).empty());
}
