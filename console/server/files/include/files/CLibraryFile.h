#pragma once

#include "files/CLibraryFileSettings.h"
#include "files/RecordPlans.h"
#include "model/ILibraryFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CBlkAdrs;
class CLibFileZBKF;
class CPrmCtrl;
class CTmbMem;
class LibraryLayouts;
struct LibraryLayout;

// Moves one parameter map's voice memory to and from the file image its definition describes.
// On the multi map (linked to the voice map) the file is the document ".prx": the voice map's
// library image, the multi's own image and the 78-byte mute/solo trailer. On the voice map it is a
// voice library, flat or, when the definition says "fileFormat" = "ZBKF", the chunk container.
// A file without the current header goes to the converters of older files.
//
// Files are outside input: a file is read whole (bounded by the size a definition may declare),
// checked, and only then taken over, so a foreign or damaged file changes nothing in memory. A
// save replaces the file only once every byte was written.
class CLibraryFile : public ILibraryFile {
public:
    static constexpr int kTrailerSize = 78;
    static constexpr char kTrailerTag[] = "mutesolo:A7C5FEA3-5949-49e4-A822-822B7F0AC2BF|";
    static constexpr int kTrailerTagSize = 46;
    static constexpr int kParts = 16;

    // Reads the map's library sections for this file alone.
    CLibraryFile(CPrmCtrl* map, const QString& fileName);
    // Over the sections and record plans that `layouts` keeps for the map (and for the linked
    // map of a document); `layouts` outlives the file.
    CLibraryFile(CPrmCtrl* map, const QString& fileName, LibraryLayouts& layouts);
    CLibraryFile(const CLibraryFile&) = delete;
    CLibraryFile& operator=(const CLibraryFile&) = delete;
    ~CLibraryFile() override;

    bool open() override;
    bool save() override;
    bool openImport() override;
    bool check(const void* image) const override;
    bool load(const void* image) override;
    bool read(QDataStream* stream, QByteArray* image) override;
    bool write(QDataStream* stream) override;
    int dataSize() const override;
    bool isLibraryOnly() const override { return m_noTrailer; }
    bool hasMuteSolo() const override { return m_hasMuteSolo; }

    int voiceCount(short bank) const override;
    QString voiceName(short bank, short voice) const override;
    unsigned char* getVoiceData(short bank, short voice, int* list) override;
    int recordSize(short bank) const override;
    int directoryRecordSize() const override;
    bool getAdrs(LIBTMBDATA_ADRS* out, int list, int index) const override;
    void setDirectoryRecord(short bank, short voice, const void* src) override;
    bool importVoice(short fileBank, short fileVoice, short bank, short voice, bool uniquify) override;
    CPrmCtrl* setMap(CPrmCtrl* map) override;

    // 0 "vcu", 1 "vcq", 2 "vcv" "prk" "prz", 3 "vcw" "prw" "pry", 4 "vcx" "prx", 5 "sqd" "prs",
    // -1 anything else: from the name's last three characters, any case.
    static int generationCode(const QString& fileName);

    const CLibraryFileSettings& settings() const { return m_settings; }
    // The library file sections of the map's definition, read from its file.
    static CLibraryFileSettings readSettings(const CPrmCtrl* map);
    // The mute/solo trailer of the map's 16 parts.
    QByteArray muteSoloText() const;

private:
    bool usable() const;
    bool isDocument() const;
    // The map's image built from its voice memory (dataSize() bytes, zero where nothing writes).
    QByteArray buildImage() const;
    void buildFlatImage(uchar* image) const;
    // The image carries the map's header (an extra header counts) or, for a container, the
    // template's header and catalogue.
    bool accepts(const QByteArray& image) const;
    void importAll(const QByteArray& image);
    // Whether importAll takes over the records of voice-data entry `entry` (older generations lack
    // the third bank).
    bool importsEntry(size_t entry) const;
    // The memory the records can be read into whole: a flat layout whose every imported entry's
    // plan is one copy of the whole voice, with the entries' records apart from each other; else
    // null.
    CTmbMem* stagingMemory() const;
    // The image from a stream that is no bytes in memory, its records read straight into the
    // staged voices of the memory (their bytes in the image are left unset).
    bool readStaged(QDataStream* stream, CTmbMem* voices, QByteArray* image);
    void takeStaged(CTmbMem* voices) const;
    bool importRecord(const uchar* image, int fileBank, int fileVoice, int bank, int voice);
    bool wholeImage(const QByteArray& file) const;
    bool headerAt(const QByteArray& image, const QByteArray& header) const;

    RecordPlan recordPlan(int entry, int bank) const;
    // The plan of the entry's records in voices of the bank, kept with the map's layout. Banks
    // laid out alike (the user banks of one voice kind) share one: an entry with the address list
    // and record size of an earlier one, whose bank has the same voice layout, takes its plan.
    std::shared_ptr<const RecordPlan> passPlan(int entry, int bank) const;
    bool sameVoiceLayout(int bank, int other) const;
    void writeDirectory(uchar* image) const;
    // Writes every record of the entry, the bytes its plan does not copy as zeros.
    void exportBank(uchar* image, int entry) const;
    // Zeroes the image's bytes outside the voice records (a record's own are exportBank's).
    void zeroOutsideRecords(uchar* image) const;
    using Span = std::pair<qint64, qint64>; // begin, end
    // The parts of a record that no step of the plan copies, in ascending order.
    static std::vector<Span> uncopied(const std::vector<RecordStep>& plan, qint64 recordSize);
    // The record of a voice of voice-data entry `entry` inside the image, with its size.
    qint64 recordOffset(int entry, int voice) const;
    // The first directory record of the entry whose bank is `bank`; -1 when there is none.
    qint64 directoryOffsetOf(short bank, int* count) const;

    CLibraryFile(CPrmCtrl* map, const QString& fileName, std::shared_ptr<LibraryLayout> layout,
                 LibraryLayouts* layouts);
    // The voice library part of a document, over the same kept layouts as this file.
    std::unique_ptr<CLibraryFile> linkedLibrary() const;
    bool openDocument(const QByteArray& file);
    bool convertDocument(const QByteArray& file);
    bool readTrailer(const QByteArray& file, QByteArray* trailer) const;
    // The parts' mute and solo states from a trailer of kTrailerSize bytes; any other clears them.
    void setMuteSolo(const QByteArray& trailer);

    CPrmCtrl* m_map;
    const CBlkAdrs* m_lists;
    QString m_fileName;
    LibraryLayouts* m_layouts;
    std::shared_ptr<LibraryLayout> m_layout;
    const CLibraryFileSettings& m_settings;
    bool m_fits = false;
    const CLibFileZBKF* m_container; // the layout's
    QByteArray m_image; // an open import file
    bool m_hasMuteSolo = false;
    // The trailer the last read of a document found (empty: none), for the load that follows.
    std::optional<QByteArray> m_readTrailer;
    bool m_noTrailer = false;
    // The memory whose staged voices the last read filled, for the load that follows; null when
    // the read kept its records in the image.
    CTmbMem* m_staged = nullptr;
};
