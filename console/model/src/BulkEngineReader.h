/*
 * Joins a CBulk engine to one parameter map in both directions. Commands arrive through
 * IBulkEngine and go straight to m_bulk, and the engine reaches the map's data through the
 * IBulkMap half of the same object. The constructor gives the engine a pointer to this object, so
 * the object has to stay at its address. It does, because m_bulk is a QObject, which can be
 * neither copied nor moved.
 */
#pragma once

#include "comm/CBulk.h"
#include "comm/IBulkMap.h"

#include "model/IBulkEngine.h"

class CPrmCtrl;

// A map's bulk-dump engine: CBulk, with the map answering what the engine asks of it (templates,
// builder, block model, voice memory, the refreshes after a received multi).
class BulkEngineReader : public IBulkEngine, public IBulkMap {
public:
    // The map must not be null and must outlive this object, since the methods that answer the
    // engine use it without a check.
    explicit BulkEngineReader(CPrmCtrl* map);

    // This class is no QObject itself, so receivers connect to the engine member, which lives
    // exactly as long as this object.
    QObject* signalSource() override { return &m_bulk; }
    int load(const QString& fileName) override { return m_bulk.load(fileName); }
    int bulkOutCount() const override { return m_bulk.bulkOutCount(); }
    void bulkOutName(QString* out, int index) const override { m_bulk.bulkOutName(out, index); }
    int bulkRequestCount() const override { return m_bulk.bulkRequestCount(); }
    bool getBulkOutItem(BULKOUTITEM* out, int index) const override { return m_bulk.getBulkOutItem(out, index); }
    bool sendMultiBulk() override { return m_bulk.sendMultiBulk(); }
    int sendVoice(int bank, int voice) override { return m_bulk.sendVoice(bank, voice); }
    // Voices of an imported library travel through the server's library files, which this
    // engine does not reach.
    int sendImportVoice(void*, int, int) override { return 0; }
    int sendEditBufferVoice(int listIndex, bool secondImage, int altIndex) override
    {
        return m_bulk.sendEditBufferVoice(listIndex, secondImage, altIndex);
    }
    int sendUserVoiceBulk(int bank) override { return m_bulk.sendUserVoiceBulk(bank); }
    void sendMultipleHeader() override { m_bulk.sendMultipleHeader(); }
    void sendMultipleFooter() override { m_bulk.sendMultipleFooter(); }
    bool sendNext() override { return m_bulk.sendNext(); }
    int sendProgress() override { return m_bulk.sendProgress(); }
    void stop() override { m_bulk.stop(); }
    void requestIdentity() override { m_bulk.requestIdentity(); }
    void requestMultiBulk(int extra) override { m_bulk.requestMultiBulk(extra); }
    void requestUserVoiceBulk(int bank, int extra) override { m_bulk.requestUserVoiceBulk(bank, extra); }
    void requestPresetVoiceBulk(int index, int extra) override { m_bulk.requestPresetVoiceBulk(index, extra); }
    void requestCurrentVoiceBulk(int extra) override { m_bulk.requestCurrentVoiceBulk(extra); }
    void receive(const uint8_t* message, int length) override { m_bulk.receive(message, length); }
    int editBufferVoiceType() const override { return m_bulk.editBufferVoiceType(); }
    int editBufferVoiceBank() const override { return m_bulk.editBufferVoiceBank(); }
    int editBufferVoiceNumber() const override { return m_bulk.editBufferVoiceNumber(); }
    // This goes to the engine, whereas loadVoiceToEditBuffer below goes to the map. The two are
    // separate calls, and neither makes the other here.
    void setEditBufferVoice(int bank, int voice) override { m_bulk.setEditBufferVoice(bank, voice); }

    // IBulkMap
    bool findParam(int midi, const uint8_t* address, BulkParam* out) override;
    // The result has three values: NoSuchParameter when the block is not found or the map refuses
    // the data, TooShort when len is below the block's size, and Stored otherwise.
    Store setBlockData(int midi, const uint8_t* address, const uint8_t* data, int len) override;
    void loadVoiceToEditBuffer(int bank, int voice, bool allImages) override;
    void refreshCopyParams() override;
    void refreshInitLinks() override;
    void clearMuteSolo() override;
    void updateRemote(int flags) override;
    void savePresets() override;
    bool isPartMuted(int part) const override;
    bool isPartSoloed(int part) const override;
    void setPartMute(int part, bool on, bool send) override;
    void setPartSolo(int part, bool on, bool send) override;
    int bankCount() const override;
    int voiceCount(int bank) const override;
    int bankTemplate(int bank) const override;
    int templateAddressCount(int templ) const override;
    // Null when there is no voice memory, no size pointer or no such parameter.
    const uint8_t* findVoiceParam(int bank, int voice, const uint8_t* address, bool duplicates, int adrsLen,
                                  int* size) override;
    Store storeVoiceParam(int bank, int voice, const uint8_t* address, const uint8_t* data, int len,
                          bool* changed) override;

private:
    // Number of address bytes in a message set, taken from the map's current format table at each
    // call.
    int addressLength(int midi) const;

    // Not owned, and never deleted here.
    CPrmCtrl* m_map;
    CBulk m_bulk;
};
