/*
 * Loads the plug-in board definitions of a folder and keeps them with one selected board. load
 * sorts the board files and passes each through readBoard; a board that fails is left out and its
 * reason goes to m_problems, so the others still load. Block and display style lookups use the
 * selected board, while the memory calls run over the blocks of all boards in list order.
 * m_layoutStamp is renewed when the boards are reloaded or cleared and when the selection changes.
 * load needs the MIDI format to be set beforehand, or the list stays empty.
 */
#include "model/CPlugInBoardBlk.h"

#include "DefinitionReading.h"
#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"
#include "model/LayoutStamp.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBuf = definition::kValueBuffer;

// Board tables are read as the map's tables are, except that each section is the first of its
// name in the file, a repeated lookup text keeps its first row and a table keeps its name and
// szPrm even without rows.
bool readDispStyles(CIniFileJob& job, QList<DSOBJ>* out)
{
    // The whole name list is read first, since the loop moves the job to another section for each
    // table.
    QList<QByteArray> names;
    if (!definition::readSectionNames(job, "DispStyleList", &names))
        return false;
    char value[kBuf];
    char token[kBuf];
    for (const QByteArray& name : names) {
        int szPrm = 0;
        int rows = 0;
        if (!job.setSection(name.constData()) || !job.getInt("szPrm", &szPrm)
            || !job.getInt("size", &rows) || rows < 0 || rows > definition::kMaxListSize)
            return false;
        DSOBJ table;
        table.name = QString::fromLatin1(name);
        table.szPrm = static_cast<unsigned char>(szPrm & 0xFF);
        for (int r = 0; r < rows; ++r) {
            if (!job.getString(QByteArray::number(r).constData(), value, kBuf))
                return false;
            job.getFirstToken(value, definition::kDelimiters, token, kBuf);
            // The key is copied out here because the next call overwrites token with the second
            // column.
            const QString key = QString::fromLatin1(token);
            job.getNextToken(token, kBuf);
            if (!table.rows.contains(key))
                table.rows.insert(key, QString::fromLatin1(token));
        }
        out->append(table);
    }
    return true;
}

// Reads the value ranges with their data index, then the named data lists. On failure the lists
// may be partly filled; load drops the whole board in that case.
bool readAssignStyles(CIniFileJob& job, QList<AS_INFO>* styles, QList<AS_DATA>* data)
{
    int count = 0;
    if (!job.setSection("AssignStyleList") || !job.getInt("size", &count) || count < 0
        || count > definition::kMaxListSize)
        return false;
    char value[kBuf];
    for (int i = 0; i < count; ++i) {
        if (!job.getString(QByteArray::number(i).constData(), value, kBuf))
            return false;
        AS_INFO info;
        // Numbers are cut to 16 bits, so 40000 would be kept as -25536.
        info.minimum = static_cast<short>(job.getFirstTokenInt(value, definition::kDelimiters));
        info.maximum = static_cast<short>(job.getNextTokenInt());
        info.dataIndex = static_cast<short>(job.getNextTokenInt());
        styles->append(info);
    }
    QList<QByteArray> names;
    if (!definition::readSectionNames(job, "AssignStyleDataList", &names))
        return false;
    for (const QByteArray& name : names) {
        int prmSize = 0;
        int rows = 0;
        if (!job.setSection(name.constData()) || !job.getInt("prmSize", &prmSize)
            || !job.getInt("size", &rows) || rows < 0 || rows > definition::kMaxListSize)
            return false;
        AS_DATA list;
        list.count = static_cast<short>(rows);
        list.prmSize = static_cast<unsigned char>(prmSize & 0xFF);
        for (int r = 0; r < rows; ++r) {
            char token[kBuf];
            if (!job.getString(QByteArray::number(r).constData(), value, kBuf))
                return false;
            job.getFirstToken(value, definition::kDelimiters, token, kBuf);
            // Rows are joined without separators, so a reader needs prmSize to find where one
            // begins.
            list.rows += definition::hexBytes(token, list.prmSize);
        }
        data->append(list);
    }
    return true;
}

// The voice list lies beside the board file; a name that leads elsewhere is refused.
bool plainFileName(const QString& name)
{
    // An empty name is refused too, as the path would then be the folder itself. The last test
    // matches two dots anywhere, so "a..b" fails as well as "../b".
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String(".."));
}

} // namespace

CPlugInBoardBlk::CPlugInBoardBlk() : m_layoutStamp(nextLayoutStamp()) {}

CPlugInBoardBlk::~CPlugInBoardBlk() = default;

int CPlugInBoardBlk::load(const QString& definitionFolder, CEditorBlk*)
{
    m_folder = CDataFolder::resolve(definitionFolder + QStringLiteral("PlugIn"));
    // Cleared before the format check, so boards of an earlier load are gone even when nothing new
    // can be read.
    clear();
    if (!m_formats)
        return 1;
    // The board files are the folder's entries named *.tpm in any case; compared here, as a name
    // filter would build and compile a pattern on every load.
    QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    entries.removeIf([](const QFileInfo& entry) {
        return !entry.fileName().endsWith(QLatin1String(".tpm"), Qt::CaseInsensitive);
    });
    // The folder is listed unsorted, so this order fixes the board indexes and the layout of the
    // board memory. Larger files come first: B with 900 bytes precedes A with 400, and equal sizes
    // go by name.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.size() != b.size())
            return a.size() > b.size();
        return a.fileName() < b.fileName();
    });
    for (const QFileInfo& entry : entries) {
        auto board = std::make_unique<Board>();
        const QString path = m_folder + QLatin1Char('/') + entry.fileName();
        const QString problem = readBoard(path, board.get());
        if (problem.isEmpty())
            m_boards.push_back(std::move(board));
        else
            m_problems.append(path + QStringLiteral(": ") + problem);
    }
    // clear has already renewed the stamp, but the list has been filled since.
    m_layoutStamp = nextLayoutStamp();
    return 1;
}

// Fills the board step by step and returns the reason for stopping, or an empty string on success.
// A failed board is incomplete and must not be kept.
QString CPlugInBoardBlk::readBoard(const QString& path, Board* board) const
{
    CIniFileJob job(path);
    if (!job.isOpen())
        return job.problem();
    // The spelling is the lookup key; changed here, files with a section of this name would no
    // longer be found.
    if (!job.setSection("PlugInBorad"))
        return QStringLiteral("it has no section [PlugInBorad]");
    PLUGIN_BOARD_DATA& info = board->info;
    if (!job.getString("Name", &info.Name))
        return QStringLiteral("[PlugInBorad] has no Name");
    // Each key is paired with the field it fills, so the message can name the one that is missing.
    // The cast keeps the low byte: 256 becomes 0.
    for (const auto& [key, field] : {std::pair{"MSB", &info.MSB}, {"LSB", &info.LSB}, {"ProductNo", &info.ProductNo}}) {
        int number = 0;
        if (!job.getInt(key, &number))
            return QStringLiteral("[PlugInBorad] has no %1").arg(QLatin1String(key));
        *field = static_cast<unsigned char>(number);
    }
    if (!job.getString("VoiceFile", &info.VoiceFile))
        return QStringLiteral("[PlugInBorad] has no VoiceFile");
    // Checked before the name is joined to the folder path further down.
    if (!plainFileName(info.VoiceFile))
        return QStringLiteral("its VoiceFile \"%1\" is no plain file name").arg(info.VoiceFile);
    info.filePath = path;
    if (!board->blocks.load(job, *m_formats, false))
        return QStringLiteral("its blocks cannot be read");
    if (!readDispStyles(job, &board->dispStyles))
        return QStringLiteral("its display styles cannot be read");
    if (!readAssignStyles(job, &board->asgnStyles, &board->asgnData))
        return QStringLiteral("its assign styles cannot be read");
    const QString voices = CDataFolder::resolve(m_folder + QLatin1Char('/') + info.VoiceFile);
    if (!readPlugInVoiceList(voices, &board->voices)) {
        QString why;
        // The voice list reader reports only success or failure, so the file is looked up again
        // just for its problem text. If there is none, the message ends after the path.
        findIniFileData(voices, &why);
        return QStringLiteral("its voice list %1 cannot be read").arg(voices) + (why.isEmpty() ? QString() : ": " + why);
    }
    return {};
}

// Destroys the boards, so pointers from board() or current() must not be used afterwards. The
// selected index stays, and after a reload it means whichever board then has that place.
void CPlugInBoardBlk::clear()
{
    m_boards.clear();
    m_problems.clear();
    m_layoutStamp = nextLayoutStamp();
}

void CPlugInBoardBlk::setCurrentBoard(int board)
{
    // An index outside the list means no selection: with 3 boards, 2 is kept while 3 and -5 both
    // become -1. Selecting the same board again leaves the stamp as it is.
    const int current = board >= 0 && board < boardCount() ? board : -1;
    if (current != m_current)
        m_layoutStamp = nextLayoutStamp();
    m_current = current;
}

const CPlugInBoardBlk::Board* CPlugInBoardBlk::board(int index) const
{
    if (index < 0 || index >= boardCount())
        return nullptr;
    return m_boards[index].get();
}

const CPlugInBoardBlk::Board* CPlugInBoardBlk::current() const
{
    return board(m_current);
}

QList<BLK*> CPlugInBoardBlk::getBoardBlocks(int index)
{
    if (index < 0 || index >= boardCount())
        return {};
    return m_boards[index]->blocks.blocks();
}

// Finds the selected board's counterpart of a block by name; the first match wins. The result is
// null when no board is selected or none of its blocks has that name.
const BLK* CPlugInBoardBlk::boardBlock(const BLK& block) const
{
    const Board* selected = current();
    for (int i = 0; selected && i < selected->blocks.count(); ++i) {
        const BLK* candidate = selected->blocks.block(i);
        if (candidate->Name == block.Name)
            return candidate;
    }
    return nullptr;
}

int CPlugInBoardBlk::getDispStyle(int index, DSOBJ* out) const
{
    const Board* selected = current();
    // The index counts within the selected board, and out is left untouched on failure.
    if (!selected || index < 0 || index >= selected->dispStyles.size())
        return 0;
    *out = selected->dispStyles[index];
    return 1;
}

int CPlugInBoardBlk::getBoardInfo(int index, PLUGIN_BOARD_DATA* out) const
{
    const Board* found = board(index);
    if (!found)
        return 0;
    *out = found->info;
    return 1;
}

// Counts the blocks of all loaded boards, whichever one is selected. Both memory calls below
// depend on this total.
int CPlugInBoardBlk::boardMemorySize() const
{
    int size = 0;
    for (const auto& b : m_boards) {
        for (int i = 0; i < b->blocks.count(); ++i)
            size += b->blocks.block(i)->MemSize;
    }
    return size;
}

bool CPlugInBoardBlk::getBoardMemory(QByteArray* out) const
{
    const int size = boardMemorySize();
    if (size == 0)
        return false;
    QByteArray memory;
    memory.reserve(size);
    for (const auto& b : m_boards) {
        // Images follow each other without headers: if the first board has blocks of 16 and 8
        // bytes, the second board starts at byte 24. setBoardMemory must walk in the same order.
        for (int i = 0; i < b->blocks.count(); ++i) {
            const BLK* block = b->blocks.block(i);
            memory.append(reinterpret_cast<const char*>(block->currentImage), block->MemSize);
        }
    }
    *out = memory;
    return true;
}

bool CPlugInBoardBlk::setBoardMemory(const QByteArray* in)
{
    const int size = boardMemorySize();
    // The size must match exactly and is tested before the first copy, so a refused buffer changes
    // no block and the copies below cannot read past its end.
    if (size == 0 || !in || in->size() != size)
        return false;
    const char* source = in->constData();
    for (const auto& b : m_boards) {
        for (int i = 0; i < b->blocks.count(); ++i) {
            BLK* block = b->blocks.block(i);
            std::memcpy(block->currentImage, source, static_cast<size_t>(block->MemSize));
            source += block->MemSize;
        }
    }
    return true;
}
