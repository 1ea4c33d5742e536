#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A directory entry: bank, voice count and the offset of the bank's first record inside the
// directory.
struct DIRCTORY_INFO {
    qint16 bank = 0;
    qint16 count = 0;
    qint32 offset = 0;
};

// A voice-data entry: bank, voice count, offset of the first record inside the voice-data area,
// bytes of one record and the block-address list that lays one voice out.
struct VOICEDATA_DATA {
    qint16 bank = 0;
    qint16 count = 0;
    qint32 offset = 0;
    qint32 recordSize = 0;
    qint32 addressList = 0;
};

// How a map's definition file lays out the map's library file image: the sections
// "libraryfile_Com", "libraryfile_Header", "libraryfile_VoiceHeader", "libraryfile_Directory" and
// "library_Voice_Data". A missing section or key ends the reading; what was read stays.
struct CLibraryFileSettings {
    // Largest image a definition may declare; files are read whole, so this bounds the reads too.
    static constexpr int kMaxImageSize = 16 * 1024 * 1024;

    QString extension;
    QString filterWrite;
    QString filterRead;
    int fileSize = 0;
    QStringList extraExtensions;
    QString fileFormat; // "ZBKF": the file is a chunk container, read by its own reader

    int headerOffset = 0;
    QByteArray header;
    QList<QByteArray> extraHeaders;
    int voiceHeaderOffset = 0;
    QByteArray voiceHeader;
    int directoryOffset = 0;
    int directorySize = 0;
    std::vector<DIRCTORY_INFO> directory;
    int voiceDataOffset = 0;
    std::vector<VOICEDATA_DATA> voiceData;

    // Reads the definition file; false when it stopped early.
    bool read(const QString& definitionPath);
    bool isContainer() const { return fileFormat == QLatin1String("ZBKF"); }
    // Every header, directory record and voice record lies inside an image of fileSize bytes.
    bool fitsImage() const;
};
