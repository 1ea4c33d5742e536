#pragma once

#include "com/ComTypes.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CPrmCtrl;
class CVoiceBanks;
class IHostProperties;
class ILibraryFile;
class IMapReaderFactory;
class IMemAPIServer;
class QDataStream;
class QObject;
struct IStream;

// The memory object of the memory-API server: it owns the multi map and the voice map and the
// voice-bank table, and turns the server's addresses {hi, mid, lo} (message set 0 of the multi
// map; hi 1 and 2 are the part switches and receive bits) and requests into map operations.
class CSynthMemory {
public:
    CSynthMemory(IMemAPIServer* server, IMapReaderFactory* readers);
    // dataFolder holds the definition files ("TZEDITOR/CALYX-VELAZN/...").
    CSynthMemory(IMemAPIServer* server, IMapReaderFactory* readers, const QString& dataFolder);
    CSynthMemory(const CSynthMemory&) = delete;
    CSynthMemory& operator=(const CSynthMemory&) = delete;
    virtual ~CSynthMemory();

    // Builds or, for a new document, rebuilds the maps; false (after a box that says so) when a
    // map could not be made from its definition file.
    bool createMaps();
    CPrmCtrl* multiMap() const { return m_multi.get(); }
    CPrmCtrl* voiceMap() const { return m_voice.get(); }
    CVoiceBanks* banks() const { return m_banks.get(); }

    int boardConfiguration() const { return m_boardConfiguration; }
    void setBoardConfiguration(int value) { m_boardConfiguration = value; }
    void setCompareMode(bool on) { m_compare = on; }
    bool compareMode() const { return m_compare; }

    // Parameter reads.
    bool isValidAddress(int hi, int mid, int lo, int flags);
    int getValue(int hi, int mid, int lo);
    int getMinValue(int hi, int mid, int lo);
    int getMaxValue(int hi, int mid, int lo);
    bool getValueText(int hi, int mid, int lo, QString* out, int value);
    bool getParamName(int hi, int mid, int lo, QString* out);
    bool getParamFlags(int hi, int mid, int lo, bool* hasDisplayStyle, bool* compare);
    int getBlockCount();
    int getBlockByteFlags(int block, int pos);
    int getBlockAlertInfo(int block, int* flags, unsigned char** table);
    int getBlockAddressCount(int block);
    int getNthAddress(int block, int n, unsigned char out[3]);
    // data[pos]; 0 for a position outside the size bytes of data.
    static int getByte(const unsigned char* data, int size, int pos);

    // Parameter writes.
    bool setValue(int hi, int mid, int lo, int value, int flags);
    bool setParamValue(int hi, int mid, int lo, int value, int flags);

    // Banks and the voice library.
    bool partVoiceText(int part, int program, QString* out);
    bool voiceText(int ignored, int program, int msb, int lsb, QString* out);
    bool partVoiceName(int part, int program, QString* out);
    bool partBankName(int part, QString* out);
    bool bankTableID(int part, int* out);
    bool shortBankName(int msb, int lsb, QString* out);
    bool nthDisplayBank(int n, QString* name, int* type, int* msb, int* lsb, int* index);
    bool voiceName(int bank, int voice, QString* out);
    bool voiceNameCategory(int bank, int voice, QString* name, QString* category);
    void setVoiceName(int bank, int voice, const QString& name);
    bool bankName(int bank, QString* out);
    bool isBankEditable(int bank);
    int bankType(int bank);
    bool bulkOutName(int index, QString* out);
    bool bulkRequestName(int index, QString* out);
    bool loadToEditBuffer(int bank, int voice);
    bool storeEditBuffer(int bank, int voice);
    bool moveVoices(int bank, int first, int last, int to);
    // The clipboard block: 'u', bank, first and last voice, then the voices.
    bool getVoiceData(int bank, int first, int last, QByteArray* out);
    bool setVoiceData(int bank, int first, const QByteArray* in);
    const unsigned char* getInitVoiceData(int bank, int* voiceSize);
    void initVoice(int bank, int voice);
    std::unique_ptr<ILibraryFile> loadImportFile(const QString& name);

    // Bulk transfers; the receiver offers the slots the engines' signals are connected to.
    void requestPresetVoiceBulk(QObject* receiver, int interval);
    void requestMultiBulk(QObject* receiver, int interval);
    void requestCurrentVoiceBulk(QObject* receiver, int interval);
    void requestUserVoiceBulk(int bank, QObject* receiver, int interval);
    void requestIdentity(QObject* receiver);
    void sendMultiBulk(QObject* receiver);
    void sendUserVoiceBulk(int bank, QObject* receiver);
    void sendMultipleHeader();
    void sendMultipleFooter(QObject* receiver);
    bool monitorVoice(int bank, int voice, QObject* receiver);
    bool monitorImportVoice(void* file, int bank, int voice, QObject* receiver);
    bool monitorEditBuffVoice(QObject* receiver, int bank);
    bool sendCurrentVoice(QObject* receiver);
    void stopBulkRequest();
    bool bulkTimer();
    int sendProgress();

    // MIDI input.
    void receiveSysEx(const unsigned char* data, int len, bool prefixF0);
    QByteArray receiveRemoteMessage(const unsigned char* data, int len);
    bool connectOpenGuiWindow(QObject* receiver, const char* slot);

    // Documents and project streams.
    bool fileOpen(const QString& name);
    bool fileSave(const QString& name);
    bool saveViaStream(QDataStream* stream);
    // A stream whose voice or multi image is cut short, damaged or foreign changes nothing.
    // ready, when given, runs once both images were read and checked, before either is taken
    // over; its false fails the load with nothing changed.
    bool loadViaStream(QDataStream* stream, const std::function<bool()>& ready = {});
    bool loadViaComStream(IStream* stream);

    // The edit-buffer snapshot of the multi map.
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();

    // The host's MIDI thru, switched off while a bulk request runs.
    bool turnOffThruPort(IHostProperties* host, bool off);

private:
    int limitValue(int hi, int mid, int lo, bool maximum);
    bool connectBulk(CPrmCtrl* map, QObject* receiver, bool progress, bool error, bool received);
    bool connectSendProgress(CPrmCtrl* map, QObject* receiver);
    // Reads a project stream's voice image and then its multi image, each through readImage
    // (which checks it), and only when both are whole and the maps' loads each into its map.
    // *muteSolo tells whether the multi image held mute and solo.
    bool loadStreamImages(const std::function<bool(ILibraryFile&, QByteArray*)>& readImage,
                          const std::function<bool()>& ready, bool* muteSolo);
    void refreshAfterLoad(bool clearMuteSolo);
    bool bankSelect(int part, int* msb, int* lsb);
    bool validBank(int bank) const;

    IMemAPIServer* m_server;
    IMapReaderFactory* m_readers;
    QString m_dataFolder;
    int m_boardConfiguration = -1;
    std::unique_ptr<CPrmCtrl> m_multi;
    std::unique_ptr<CPrmCtrl> m_voice;
    CPrmCtrl* m_current = nullptr;
    std::unique_ptr<CVoiceBanks> m_banks;
    bool m_compare = false;
    QMutex m_mutex;
    bool m_thruOff = false;
    unsigned char m_savedThru[12] = {};
};

// Removes trailing white space (every character QChar::isSpace accepts).
void stripTrailingSpaces(QString* text);
