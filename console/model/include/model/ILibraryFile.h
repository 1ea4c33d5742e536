#pragma once

#include <QString>

class QDataStream;

// A library or document file bound to one parameter map (documents ".prx", voice libraries,
// and the images of project streams, named "saveViaStream" or "loadViaStream").
class ILibraryFile {
public:
    virtual ~ILibraryFile() = default;

    // Reads the named document into the map (older formats converted on the way); on failure
    // the map's document data are cleared.
    virtual bool open() = 0;
    // The last read found only an embedded voice library, no document part.
    virtual bool isLibraryOnly() const = 0;
    // The last read found the document's mute and solo states.
    virtual bool hasMuteSolo() const = 0;
    virtual bool save() = 0;
    virtual bool openImport() = 0;

    // Bytes of the map's data image as the library file lays it out.
    virtual int dataSize() const = 0;
    // One data image of dataSize() bytes from the stream into image.
    virtual bool read(QDataStream* stream, void* image) = 0;
    virtual bool write(QDataStream* stream) = 0;
    // Takes a data image over into the map.
    virtual void load(const void* image) = 0;
};
