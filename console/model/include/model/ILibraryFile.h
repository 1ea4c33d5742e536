#pragma once

#include <QByteArray>
#include <QString>

class CPrmCtrl;
class QDataStream;
struct LIBTMBDATA_ADRS;

// A library or document file bound to one parameter map (documents ".prx", voice libraries,
// and the images of project streams, named "saveViaStream" or "loadViaStream").
class ILibraryFile {
public:
    virtual ~ILibraryFile() = default;

    // Reads the named document into the map (older formats converted on the way); a file that
    // is neither the map's nor convertible changes nothing.
    virtual bool open() = 0;
    // The last open found only an embedded voice library, no document part, and loaded it.
    virtual bool isLibraryOnly() const = 0;
    // The last read found the document's mute and solo states.
    virtual bool hasMuteSolo() const = 0;
    virtual bool save() = 0;
    // Reads (or converts) the file into an image kept for the import-file accessors below.
    virtual bool openImport() = 0;

    // Bytes of the map's data image as the library file lays it out.
    virtual int dataSize() const = 0;
    // One data image of dataSize() bytes from the stream into image (when given); the image is
    // checked, nothing is taken over. Over a stream of bytes in memory the image shares those
    // bytes and lasts as long as they do. From another stream, records that are whole voices go
    // into the voice memory's staged buffers instead (their bytes in the image are unset) and the
    // load that follows takes those over.
    virtual bool read(QDataStream* stream, QByteArray* image) = 0;
    virtual bool write(QDataStream* stream) = 0;
    // A data image of dataSize() bytes is the map's; nothing is taken over.
    virtual bool check(const void* image) const = 0;
    // Takes a data image of dataSize() bytes over into the map when it is the map's, with the
    // mute and solo states of a document that the last read found.
    virtual bool load(const void* image) = 0;

    // An open import file: its voices per bank, their names and records, the block addresses of
    // its records' layouts; null, empty or 0 for a bank or voice it does not hold.
    virtual int voiceCount(short bank) const = 0;
    virtual QString voiceName(short bank, short voice) const = 0;
    virtual unsigned char* getVoiceData(short bank, short voice, int* list) = 0;
    // Bytes of a voice record of the bank, and of a directory record (0 when there is none).
    virtual int recordSize(short bank) const = 0;
    virtual int directoryRecordSize() const = 0;
    virtual bool getAdrs(LIBTMBDATA_ADRS* out, int list, int index) const = 0;
    virtual void setDirectoryRecord(short bank, short voice, const void* src) = 0;
    // Copies one voice of the import file into the map's voice memory, renamed when its name is
    // taken in the bank and uniquify is set.
    virtual bool importVoice(short fileBank, short fileVoice, short bank, short voice, bool uniquify) = 0;
    // The map that imported voices go to; answers the previous one.
    virtual CPrmCtrl* setMap(CPrmCtrl* map) = 0;
};
