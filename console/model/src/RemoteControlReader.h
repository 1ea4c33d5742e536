/*
 * Stands on both sides of one CRemoteCtrlMng. Calls from the program, such as surface messages,
 * parameter changes and LED states, are passed on to the manager, and the manager's own questions
 * come back through the owner and voice-list interfaces. start registers this object as the owner
 * and setVoiceBanks registers it as the voice list. Parameters are named by a set number and an
 * address, and their values travel as byte arrays in device or editor form.
 */
#pragma once

#include "comm/CRemoteCtrlMng.h"
#include "comm/IRemoteCtrlOwner.h"
#include "comm/IRemoteVoiceList.h"

#include "model/IRemoteControl.h"

class CPrmCtrl;

// The multi map's control-surface manager: CRemoteCtrlMng, with the map answering its parameter
// reads and writes and the bank table giving the voices it steps through.
class RemoteControlReader : public IRemoteControl, public IRemoteCtrlOwner, public IRemoteVoiceList {
public:
    // The map is used without a null check throughout, so it must be a valid object that outlives
    // this one.
    explicit RemoteControlReader(CPrmCtrl* map) : m_map(map) {}

    // IRemoteControl
    QObject* signalSource() override { return &m_manager; }
    // Passes this object as the owner, so the manager may call the owner methods from here on,
    // even before start returns.
    bool start(int surface, const QString& folder) override { return m_manager.start(this, surface, folder); }
    void setVoiceBanks(CVoiceBanks* banks) override;
    void update(int flags) override { m_manager.update(flags); }
    void parameterChanged(int midi, const QByteArray& address, int value) override
    {
        m_manager.parameterChanged(midi, address, value);
    }
    void setPartMuteLed(int part, bool muted) override { m_manager.setPartMuteLed(part, muted); }
    void setPartSoloLed(int part, bool on) override { m_manager.setPartSoloLed(part, on); }
    QByteArray receiveMessage(uint8_t status, uint8_t data1, uint8_t data2, bool checkActive) override
    {
        return m_manager.receiveMessage(status, data1, data2, checkActive);
    }

    // IRemoteCtrlOwner
    bool remoteInUse() const override;
    bool remoteMode() const override;
    TMIDIProxyInOut* outPort(int index) const override;
    int addressLength(int midi) const override;
    bool paramInfo(int midi, const QByteArray& address, RemoteParamInfo* info) const override;
    bool currentBytes(int midi, const QByteArray& address, QByteArray* bytes) const override;
    // The offset counts from the parameter's own position and may be negative.
    bool bytesAt(int midi, const QByteArray& address, int offset, int count, QByteArray* bytes) const override;
    bool initialBytes(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool addressAt(int midi, const QByteArray& address, int offset, QByteArray* out) const override;
    // Both conversions overwrite the caller's buffer, which must hold at least the parameter's
    // size; bytes beyond that size do not make the call fail.
    bool toEditorValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool toDeviceValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    // Unlike the conversions, the two limits size the buffer themselves, so an empty array will
    // do.
    bool minValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    bool maxValue(int midi, const QByteArray& address, QByteArray* bytes) const override;
    // Expects editor form; device bytes have to go through toEditorValue first.
    bool valueText(int midi, const QByteArray& address, const QByteArray& editorBytes, QString* text) const override;
    QString styleText(int table, int value) const override;
    void applyInitLink(int midi, const QByteArray& address, const QByteArray& deviceBytes) override;
    bool shownValue(int midi, const QByteArray& address, bool withText, RemoteParamValue* out) override;
    // Returns 1 when the map took the value and 0 for an unknown parameter, short data or a
    // refused write.
    int writeParam(int midi, const QByteArray& address, const QByteArray& deviceBytes) override;
    void applyCopyParam(int midi, const QByteArray& address, const QByteArray& deviceBytes) override;
    void addChange(const QByteArray& address) override;
    int insertPartSw(int part) const override;
    void setInsertPartSw(int part, bool on) override;
    bool isPartMuted(int part) const override;
    bool isPartSoloed(int part) const override;
    void setPartMute(int part, bool on, bool send) override;
    void setPartSolo(int part, bool on, bool send) override;

    // IRemoteVoiceList
    int bankCount() const override;
    int bankPosition(int msb, int lsb) const override;
    bool bankSelect(int position, int* msb, int* lsb) const override;
    QString bankName(int position) const override;
    int voiceCount(int position) const override;
    QString voiceName(int position, int program) const override;

private:
    // Whether the address holds its set's address length.
    bool holdsAddress(int midi, const QByteArray& address) const;
    // The parameter's size when the address is one and holds its set's length; else 0.
    int sizeOf(int midi, const QByteArray& address) const;
    // The pointer carries no length and is valid only while the array lives unchanged, so it is
    // made just for the call that needs it.
    static const uchar* raw(const QByteArray& bytes) { return reinterpret_cast<const uchar*>(bytes.constData()); }

    // Not owned.
    CPrmCtrl* m_map;
    // Not owned, and null until setVoiceBanks; until then the voice calls answer 0, -1, false or
    // an empty name.
    CVoiceBanks* m_banks = nullptr;
    // Held by value, so the QObject that signalSource returns lives exactly as long as this object
    // and must not be deleted by its user. It also makes this class impossible to copy.
    CRemoteCtrlMng m_manager;
};
