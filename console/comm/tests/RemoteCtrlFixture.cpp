/*
 * Builds the inputs of the control-surface tests: the sectioned text of a definition file, a parts
 * list, the wiring of a simulated surface and an owner that keeps its parameters in memory. A test
 * takes the standard definition, replaces or drops sections, turns it into bytes with text() and
 * puts it in a folder with writeFolder(). The definition, the wiring and the owner share key
 * numbers, display addresses and parameter addresses, so a change to one usually needs the same
 * change in the others. The owner's calls look parameters up in one map by address, and writes
 * that succeed are also logged.
 */
#include "RemoteCtrlFixture.h"

#include "model/DeviceIdentity.h"
#include "testsupport/TestFolders.h"

#include <QFile>

#include <bit>

namespace remotetest {

QByteArray addr(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TprFile TprFile::standard()
{
    TprFile f;
    QString keys = "Size=61\n";
    // Key i gets the number 0x10 + i in two hex digits, so the rows run from "0=10" to "60=4C".
    // standardWiring() uses the same numbers for its notes.
    for (int i = 0; i < 61; ++i)
        keys += QString("%1=%2\n").arg(i).arg(0x10 + i, 2, 16, QChar('0')).toUpper();
    QString faders = "Size=9\n";
    for (int i = 0; i < 9; ++i)
        faders += QString("%1=%2\n").arg(i).arg(i);
    QString encoders = "Size=8\n";
    QString knobs = "Size=8\n";
    // Encoder rows map i to itself; knob rows pair 18 + i with i, so row 3 reads "3=21,3".
    for (int i = 0; i < 8; ++i) {
        encoders += QString("%1=%2\n").arg(i).arg(i);
        knobs += QString("%1=%2,%3\n").arg(i).arg(18 + i).arg(i);
    }
    QString cells = "Size=8\n";
    QString faderAddresses = "MidiFormat=0\nSize=8\n";
    for (int i = 0; i < 8; ++i) {
        // Cells are 7 apart, and the second column starts at 0x38 = 8 * 7, just behind the first.
        // Row 1 is "1=07,3f" and row 7 is "7=31,69".
        cells += QString("%1=%2,%3\n").arg(i).arg(7 * i, 2, 16, QChar('0')).arg(0x38 + 7 * i, 2, 16, QChar('0'));
        // Each fader has two addresses, eight parts apart: row 2 is "2=37020B,370A0B". Both are
        // "Vol" parameters that FakeMulti's constructor adds.
        faderAddresses += QString("%1=37%2%3,37%4%5\n")
                              .arg(i)
                              .arg(i, 2, 16, QChar('0'))
                              .arg("0B")
                              .arg(i + 8, 2, 16, QChar('0'))
                              .arg("0B");
    }
    // Sections refer to each other by name, as in WindowTreeList to MixerTree to MixerGroup to
    // Mixer, so a renamed section needs its references changed too. Where a section holds two
    // lists, the row numbers start at 0 again for the second, so a key such as "0" occurs twice
    // and only the order of the rows tells them apart.
    f.sections = {
        {"Support", "Size=2\n0=K7\n1=K9\n"},
        {"InitItem", "Plugin=InitPlugin\nStandalone=InitStandalone\n"},
        {"InitStandalone", "Size=1\n0=3,902C7F\n"},
        {"InitPlugin", "Size=1\n0=3,902D7F\n"},
        {"KeyIDList", keys},
        {"FaderIDList", faders},
        {"EncoderIDList", encoders},
        {"BankGroup", "Size=2\n"},
        {"LcdAddrStruct", cells},
        {"WindowFormat", "Size=2\n0=0\n1=1\n"},
        {"FaderMasterValueDisplay", "MidiFormat=0\nSize=1\n0=300010\n"},
        {"WindowList", "Size=3\n0=0,Mixer\n1=1,PartEdit\n2=1,Common\n"},
        {"WindowTreeList", "Size=3\n0=2,Common,1,0,8,-1\n1=0,MixerTree,0,0,-1,-1\n2=1,PartTree,1,1,-1,-1\n"},
        {"MixerTree", "Size=1\n0=MixerGroup\n"},
        {"MixerGroup", "Size=1\n0=Mixer\n"},
        {"PartTree", "Size=2\n0=PartGroupA\n1=PartGroupB\n"},
        {"PartGroupA", "DispShiftNum=1\nSize=2\n0=PartEdit\n1=Common\n"},
        {"PartGroupB", "Size=3\n0=Common\n1=PartEdit\n2=Common\n"},
        {"Mixer", "MidiFormat=0\nSendMsg1Size=1\nSendMsg2Size=1\n0=3,902E7F\n0=3,902E00\n"},
        {"DispModeValue", "ConstantSize=2\nVariableSize=2\n0=-1,0,MIXER\n1=1,2,BANK 2\n"
                          "0=-1,0,0,1,1,370011,0,-1,-1,0\n1=-1,1,1,2,1,370030,0,0,0,0\n"},
        {"DispModeName", "ConstantSize=1\nVariableSize=1\n0=-1,0,NAMES\n0=-1,0,0,1,2,370011,0,-1,-1,1,Pan 1\n"},
        {"PartEdit", "MidiFormat=0\nSendMsg1Size=0\nSendMsg2Size=0\nConstantStr=0,PART EDIT\nParamSize=2\n"
                     "0=0,0,0,1,37000B,0,-1,-1,0\n1=1,1,1,1,370030,0,0,0,0\n"},
        {"Common", "MidiFormat=0\nSendMsg1Size=0\nSendMsg2Size=0\nConstantStr=0,COMMON\nParamSize=1\n"
                   "0=2,0,0,2,300012,0,-1,-1,0\n"},
        {"FaderValueDisplay", faderAddresses},
        {"DisplayTime", "Time=1000\n"},
        {"KeyOnJump", "Size=1\n0=-1,27,-1,2-0-0\n"},
        {"KnobCombination", knobs},
        {"InvalidChar", "Size=1\n0=0,*\n"},
        {"InitDispWindowTree", "Size=1\n0=1-0-0\n"},
        {"DispStyleList", "Size=1\n0=OnOff\n"},
        {"OnOff", "ParamSize=1\nSize=2\n0=0,OFF\n1=1,ON\n"},
        {"BitMaskPattern", "Size=1\n0=1,01\n"},
    };
    return f;
}

// Replaces the body of the first section with this name and keeps its place in the file; an
// unknown name is appended at the end.
void TprFile::set(const QString& section, const QString& body)
{
    for (auto& s : sections) {
        if (s.first == section) {
            s.second = body;
            return;
        }
    }
    sections.emplace_back(section, body);
}

// Drops every section with this name; an absent name changes nothing.
void TprFile::remove(const QString& section)
{
    std::erase_if(sections, [&](const auto& s) { return s.first == section; });
}

// Joins the sections in their stored order. A body that ends in a newline is followed by an empty
// line: BankGroup becomes "[BankGroup]", "Size=2" and a blank line. Characters outside Latin-1 do
// not survive the conversion.
QByteArray TprFile::text() const
{
    QByteArray out;
    for (const auto& s : sections)
        out += "[" + s.first.toLatin1() + "]\n" + s.second.toLatin1() + "\n";
    return out;
}

QString standardPartsIni()
{
    // A TAB ends a value in these files, so the rows separate their columns with commas.
    return "[ParamSelectType1]\nCategoryNum=2\n1=Piano,Pno,0,9,3\n2=Organ,Org,10,19,4\n"
           "[ParamSelectType2]\nCategoryNum=3\n1=A,a,0,1,0\n2=B,b,2,3,0\n";
}

QString writeFolder(const QString& name, const std::vector<std::pair<QString, QByteArray>>& files)
{
    const QString folder = testsupport::freshFolder(name);
    for (const auto& [file, content] : files) {
        // Destroyed at the end of each pass, which flushes and closes the file before the folder
        // is handed to a reader.
        QFile f(folder + "/" + file);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    return folder;
}

surfacesim::SurfaceWiring standardWiring()
{
    surfacesim::SurfaceWiring w;
    for (int i = 0; i < 61; ++i)
        w.keyNotes[i] = std::uint8_t(0x10 + i);
    w.makerId = kMakerId;
    w.modelId = kSurfaceModelId;
    // The start addresses of the two columns in the standard LcdAddrStruct section.
    w.upperLineAddress = 0x00;
    w.lowerLineAddress = 0x38;
    return w;
}

FakeMulti::FakeMulti()
{
    // Three parameters for each of 16 parts, with the part number as the middle address byte; with
    // the two below that makes 50.
    for (int p = 0; p < 16; ++p) {
        addParam(QByteArray::fromHex("37") + char(p) + QByteArray::fromHex("0B"), 100, 0, 127, QString("Vol%1").arg(p));
        addParam(QByteArray::fromHex("37") + char(p) + QByteArray::fromHex("11"), 64, 0, 127, QString("Pan%1").arg(p));
        addParam(QByteArray::fromHex("37") + char(p) + QByteArray::fromHex("30"), 0, 0, 127, "Sw");
    }
    addParam(addr("300010"), 127, 0, 127, "Master");
    addParam(addr("300012"), 40, 0, 127, "Reverb");
}

// Stores a one-byte parameter whose initial value equals its current one; adding the same address
// again replaces the earlier entry. Size and display style keep their defaults.
void FakeMulti::addParam(const QByteArray& address, int value, int min, int max, const QString& name)
{
    Param p;
    p.current = QByteArray(1, char(value));
    p.initial = p.current;
    p.min = min;
    p.max = max;
    p.name = name;
    m_params[address] = p;
}

// The pointer leads into the map, so edits through it take effect at once. It stays valid while
// other parameters are added.
FakeMulti::Param* FakeMulti::param(const QByteArray& address)
{
    auto it = m_params.find(address);
    return it == m_params.end() ? nullptr : &it->second;
}

int FakeMulti::value(const QByteArray& address) const
{
    auto it = m_params.find(address);
    // The cast keeps bytes from 0x80 up positive, so -1 can only mean an unknown address.
    return it == m_params.end() ? -1 : std::uint8_t(it->second.current[0]);
}

// Changes the value without an entry in writes, unlike writeParam(); an unknown address is
// ignored.
void FakeMulti::setValue(const QByteArray& address, int value)
{
    if (Param* p = param(address))
        p->current = QByteArray(1, char(value));
}

const FakeMulti::Param* FakeMulti::known(int midi, const QByteArray& address) const
{
    auto it = m_params.find(address);
    return midi != 0 || it == m_params.end() ? nullptr : &it->second;
}

namespace {

// The address `offset` bytes further in the parameter's block.
QByteArray shifted(QByteArray address, int offset)
{
    // Only the last of the three address bytes moves, with no carry into the part byte: 37000B
    // shifted by 6 is 370011.
    address[2] = char(std::uint8_t(address[2]) + offset);
    return address;
}

} // namespace

bool FakeMulti::paramInfo(int midi, const QByteArray& address, RemoteParamInfo* info) const
{
    const Param* p = known(midi, address);
    if (!p)
        return false;
    info->size = p->size;
    info->dispStyle = p->dispStyle;
    info->name = p->name;
    return true;
}

bool FakeMulti::currentBytes(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const Param* p = known(midi, address);
    if (!p)
        return false;
    *bytes = p->current;
    return true;
}

// Reads the one parameter stored at the shifted address and cuts it to count bytes. Neighbours are
// not joined, so a count of 4 still gives one byte for a one-byte parameter.
bool FakeMulti::bytesAt(int midi, const QByteArray& address, int offset, int count, QByteArray* bytes) const
{
    QByteArray v;
    if (!currentBytes(midi, shifted(address, offset), &v))
        return false;
    *bytes = v.left(count);
    return true;
}

bool FakeMulti::initialBytes(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const Param* p = known(midi, address);
    if (!p)
        return false;
    *bytes = p->initial;
    return true;
}

// Succeeds only where a parameter exists: 37000B with offset 6 gives 370011, while offset 5 fails
// and leaves out untouched.
bool FakeMulti::addressAt(int midi, const QByteArray& address, int offset, QByteArray* out) const
{
    const QByteArray a = shifted(address, offset);
    if (!known(midi, a))
        return false;
    *out = a;
    return true;
}

bool FakeMulti::minValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const Param* p = known(midi, address);
    if (!p)
        return false;
    *bytes = QByteArray(1, char(p->min));
    return true;
}

bool FakeMulti::maxValue(int midi, const QByteArray& address, QByteArray* bytes) const
{
    const Param* p = known(midi, address);
    if (!p)
        return false;
    *bytes = QByteArray(1, char(p->max));
    return true;
}

// Answers 1 after storing and logging the bytes, or 0 with neither done when the format is not 0
// or the address is unknown.
int FakeMulti::writeParam(int midi, const QByteArray& address, const QByteArray& deviceBytes)
{
    Param* p = param(address);
    if (midi != 0 || !p)
        return 0;
    p->current = deviceBytes;
    writes.emplace_back(address, deviceBytes);
    return 1;
}

void FakeMulti::setInsertPartSw(int part, bool on)
{
    // At most eight parts can be on. With bits 0 to 7 set, switching part 8 on changes nothing;
    // after part 0 is switched off (0xFE), the same call gives 0x1FE.
    if (on && std::popcount(insertBits) >= 8)
        return;
    insertBits = on ? insertBits | (1u << part) : insertBits & ~(1u << part);
}

} // namespace remotetest
