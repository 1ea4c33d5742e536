/*
 * Declares what a control-surface test needs around the manager: definition files to read, wiring
 * for a simulated surface and an owner that answers parameter queries. FakeMulti answers from its
 * parameter map and from public fields that a test sets, and it logs the calls it receives in
 * public vectors. The logs and the answers are separate for mute and solo: setPartMute() adds to
 * muteCalls, but isPartMuted() reads muted, which only the test fills.
 */
#pragma once
// A small surface definition and a small multi map for the control-surface tests.

#include "comm/CRemoteCtrlMng.h"
#include "comm/IRemoteCtrlOwner.h"
#include "surfacesim/SimulatedSurface.h"
#include "surfacesim/SurfacePort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

#include <ostream>

// The overload must sit in the namespace of QString, since googletest finds PrintTo by
// argument-dependent lookup. With it, a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace remotetest {

// The sections of a definition file in order; tests replace a section's body before writing.
struct TprFile {
    // Pairs of bare section name and body; text() adds the brackets. Body rows carry their own
    // newlines.
    std::vector<std::pair<QString, QString>> sections;

    static TprFile standard();
    void set(const QString& section, const QString& body);
    void remove(const QString& section);
    QByteArray text() const;
};

QString standardPartsIni();
// Writes file name -> content into a fresh folder and answers the folder.
QString writeFolder(const QString& name, const std::vector<std::pair<QString, QByteArray>>& files);

surfacesim::SurfaceWiring standardWiring();

// Parameters by address, one byte each, editor value = device value.
class FakeMulti : public IRemoteCtrlOwner {
public:
    // addParam() fills everything but size and dispStyle; a test that needs other values there
    // sets them through param(). The limits are ints here but are answered as one byte each.
    struct Param {
        int size = 1;
        QByteArray current;
        QByteArray initial;
        int min = 0;
        int max = 127;
        int dispStyle = 0;
        QString name;
    };

    FakeMulti();

    void addParam(const QByteArray& address, int value, int min = 0, int max = 127, const QString& name = {});
    int value(const QByteArray& address) const;
    void setValue(const QByteArray& address, int value);
    Param* param(const QByteArray& address);

    bool inUse = false;
    bool mode = false;
    // Not owned: the test keeps the port alive while it is set. It is handed out for index 1 only,
    // and null stands for no surface.
    TMIDIProxyInOut* surfacePort = nullptr;
    std::vector<std::pair<QByteArray, QByteArray>> writes;   // (address, bytes) sent to the device
    std::vector<std::pair<int, bool>> muteCalls;
    std::vector<std::pair<int, bool>> soloCalls;
    std::vector<QByteArray> changes;
    std::vector<QByteArray> copies;
    // Bit n stands for part n. The limit of eight parts is kept by setInsertPartSw(), not by a
    // direct assignment.
    unsigned insertBits = 0;
    // What isPartMuted() answers; a part without an entry counts as not muted.
    std::map<int, bool> muted;
    std::map<int, bool> soloed;

    bool remoteInUse() const override { return inUse; }
    bool remoteMode() const override { return mode; }
    TMIDIProxyInOut* outPort(int index) const override { return index == 1 ? surfacePort : nullptr; }
    // Agrees with known(): format 0 has three-byte addresses, and every other format has no
    // parameters.
    int addressLength(int midi) const override { return midi == 0 ? 3 : 0; }
    bool paramInfo(int midi, const QByteArray& address, RemoteParamInfo* info) const override;
    bool currentBytes(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool bytesAt(int midi, const QByteArray& address, int offset, int count, QByteArray* bytes) const override;
    bool initialBytes(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool addressAt(int midi, const QByteArray& address, int offset, QByteArray* out) const override;
    // Leaving the bytes as they are and answering true is what makes the editor and device values
    // equal.
    bool toEditorValue(int, const QByteArray&, QByteArray*) const override { return true; }
    bool toDeviceValue(int, const QByteArray&, QByteArray*) const override { return true; }
    bool minValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool maxValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool valueText(int, const QByteArray&, const QByteArray&, QString*) const override { return false; }
    // Puts both arguments into the text, so a test can tell from the display which table and value
    // were asked for: table 2 with value 5 gives " 2:5".
    QString styleText(int table, int value) const override { return QString(" %1:%2").arg(table).arg(value); }
    void applyInitLink(int, const QByteArray&, const QByteArray&) override {}
    int writeParam(int midi, const QByteArray& address, const QByteArray& deviceBytes) override;
    void applyCopyParam(int, const QByteArray& address, const QByteArray&) override { copies.push_back(address); }
    void addChange(const QByteArray& address) override { changes.push_back(address); }
    int insertPartSw(int part) const override { return (insertBits >> part) & 1; }
    void setInsertPartSw(int part, bool on) override;
    // The count() check comes first because at() throws for a part without an entry.
    bool isPartMuted(int part) const override { return muted.count(part) && muted.at(part); }
    bool isPartSoloed(int part) const override { return soloed.count(part) && soloed.at(part); }
    void setPartMute(int part, bool on, bool) override { muteCalls.emplace_back(part, on); }
    void setPartSolo(int part, bool on, bool) override { soloCalls.emplace_back(part, on); }

private:
    // The parameter of the multi's format (0) at that address; null for any other.
    const Param* known(int midi, const QByteArray& address) const;

    // Keyed by the raw address bytes, not by their hex text.
    std::map<QByteArray, Param> m_params;
};

QByteArray addr(const char* hex);

} // namespace remotetest
