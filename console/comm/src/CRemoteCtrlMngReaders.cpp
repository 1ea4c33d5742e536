// Reading the control-surface definition file and parts.ini.
#include "comm/CRemoteCtrlMng.h"

#include "RemoteCtrlText.h"
#include "model/CDataFolder.h"
#include "model/CIniFileJob.h"
#include "utilities/Prompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

using namespace remotectrl;

namespace {

// Space is not a delimiter here, so a display text with blanks in it stays one column. kWideDelims
// also splits at blanks and suits rows made of plain words and numbers.
const char* const kRowDelims = ",\n";
const char* const kWideDelims = " ,\t\n";
// A route holds a top index and at most 14 levels below it; deeper trees cannot be reached, and
// a tree with more entries than this is not a surface layout but a runaway file.
constexpr int kMaxTreeDepth = kRouteSize - 2;
// Counted per top row of [WindowTreeList], as the sum of the "Size" values of the sections met
// below it.
constexpr int kMaxTreeEntries = 4096;
constexpr int kMaxInvalidText = 53;
constexpr int kMaxCategoryName = 49;
constexpr int kMaxCategoryShortName = 29;

// The format must take exactly the arguments of the overload, in that order, since nothing checks
// the varargs. The Latin-1 temporaries live until asprintf returns, so their constData stays valid
// during the call.
QString fmt(const char* format, const QString& a)
{
    return QString::asprintf(format, a.toLatin1().constData());
}
QString fmt(const char* format, const QString& a, const QString& b)
{
    return QString::asprintf(format, a.toLatin1().constData(), b.toLatin1().constData());
}
QString fmt(const char* format, const QString& a, const QString& b, int n)
{
    return QString::asprintf(format, a.toLatin1().constData(), b.toLatin1().constData(), n);
}
// The number sits between the two strings here, as kCountNotRight and kMustBeOne need it;
// kRowNotFound and its like put it last and go to the overload above.
QString fmt(const char* format, const QString& a, int n, const QString& b)
{
    return QString::asprintf(format, a.toLatin1().constData(), n, b.toLatin1().constData());
}

const char* const kSectionNotFound = "A section is not found... : [%s]\n";
const char* const kKeyNotFound = "Keyword \"%s\" is not found...\nSECTION [%s]";
const char* const kRowNotFound = "This number is not found...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";
const char* const kRowWasNotFound = "This number was not found...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";
const char* const kValueNotRight = "A value is not right...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";
const char* const kCountNotRight = "Number of \"%s\" is not right...(%d)\nSECTION [%s]";
const char* const kMustBeOne = "A value of \"%s\" must be 1, but becomes %d...\nSECTION [%s]";
const char* const kTreeFailed = "Cannot build a Window-Tree...\n SECTION [%s]";

// One definition file, one section at a time; every miss shows its box through the manager.
class Ini {
public:
    // Each reader makes its own Ini, because the selected section is state of the job: two users
    // of one object would move each other's position.
    Ini(const QString& file, std::function<void(const QString&)> error) : m_job(file), m_error(std::move(error)) {}

    bool open() const { return m_job.isOpen(); }

    // Selects a section without a box when it is missing.
    bool find(const QString& section, const QString& after = {})
    {
        // Stored before the lookup, so that after a miss the message still names the section that
        // was asked for.
        m_section = section;
        const QByteArray s = section.toLatin1();
        const QByteArray a = after.toLatin1();
        // An empty after is passed as a null pointer, not as an empty name.
        // ReadDispModeWindowFormat gives the window's section here, because the same sub section
        // names are looked up for each window of that type.
        return m_job.setSection(s.constData(), after.isEmpty() ? nullptr : a.constData());
    }
    // Like find, but a miss queues the box. The result is false either way, so calls can be
    // chained with &&.
    bool select(const QString& section, const QString& after = {})
    {
        return find(section, after) || fail(fmt(kSectionNotFound, section));
    }
    // The value of key as a reader sees it: cut to a value buffer's length and at a NUL, without
    // its line end. Read in place and copied once: keys and row numbers are made without a string.
    bool get(const char* key, QByteArray* value, int index = -1)
    {
        // A view into the job's own data, which must not be kept; the caller gets the copy made at
        // the end. On a miss *value is left as it was.
        std::string_view text;
        if (!m_job.getValue(key, &text, index))
            return false;
        text = text.substr(0, std::min(text.size(), size_t(CIniFileJob::ValueBufferSize - 1)));
        // Without a NUL, find returns npos and substr keeps the whole text.
        text = text.substr(0, text.find('\0'));
        // Only line ends go, blanks stay: "12 \r\n" becomes "12 ". Readers of numbers therefore
        // trim the value themselves, while texts and names keep their blanks.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        *value = QByteArray(text.data(), qsizetype(text.size()));
        return true;
    }
    bool get(const QString& key, QByteArray* value, int index = -1)
    {
        return get(key.toLatin1().constData(), value, index);
    }
    // Row i of a list section.
    bool get(int i, QByteArray* value, int index = -1)
    {
        // Sixteen characters hold a 32-bit int with its sign (eleven at most) and the NUL.
        // to_chars writes no terminator, so one place is held back for it.
        char key[16];
        *std::to_chars(key, key + sizeof key - 1, i).ptr = '\0';
        return get(key, value, index);
    }
    // Fails only when the key is missing, and then leaves *out alone. The range of the number is
    // not checked, so a caller that needs limits must test them.
    bool number(const char* key, int* out, int index = -1)
    {
        QByteArray v;
        if (!get(key, &v, index))
            return fail(fmt(kKeyNotFound, QString::fromLatin1(key), m_section));
        *out = toDecimal(v.trimmed());
        return true;
    }
    // countKey serves the message alone; the row is found by its number and, for a repeated key,
    // by index.
    bool row(const char* countKey, int i, QByteArray* value, int index = -1)
    {
        if (get(i, value, index))
            return true;
        return fail(fmt(kRowNotFound, m_section, QString::fromLatin1(countKey), i));
    }
    // Selects a list section and reads its "Size".
    bool list(const QString& section, int* n) { return select(section) && number("Size", n); }
    // Hands the rows "0" to n - 1 to take in order; stops at the first row that is missing or
    // that take refuses (take shows its own box).
    template <typename Take>
    bool eachRow(int n, Take take)
    {
        // A count of zero or less hands out no row and succeeds, so an empty list is valid. Rows
        // taken before a failure are not undone here; what they stored stays.
        for (int i = 0; i < n; ++i) {
            QByteArray value;
            if (!row("Size", i, &value) || !take(i, value))
                return false;
        }
        return true;
    }
    // A list section read whole: its "Size", then its rows as eachRow hands them.
    template <typename Take>
    bool eachListRow(const QString& section, Take take)
    {
        int n = 0;
        // list must come first, as it selects the section that the rows are then read from.
        return list(section, &n) && eachRow(n, take);
    }
    // The one row of the selected section, whose "Size" must be 1.
    bool singleRow(QByteArray* value)
    {
        // Works on the section already selected, so select or find has to precede it. A "Size" of
        // 0 is refused just like 2.
        int n = 0;
        if (!number("Size", &n))
            return false;
        if (n != 1)
            return fail(fmt(kMustBeOne, QStringLiteral("Size"), n, m_section));
        return row("Size", 0, value);
    }
    bool badValue(int row) { return fail(fmt(kValueNotRight, m_section, QStringLiteral("Size"), row)); }
    // Returns false in all cases, so that a reader can report and leave with one return statement.
    bool fail(const QString& message)
    {
        m_error(message);
        return false;
    }
    const QString& section() const { return m_section; }

private:
    CIniFileJob m_job;
    std::function<void(const QString&)> m_error;
    // The name last asked for, used for messages and for section(); the lookups themselves depend
    // on the job's position.
    QString m_section;
};

// A route text: entries of one decimal digit separated by '-' (or a space where allowed).
bool parseRoute(const QByteArray& text, bool spaceSeparates, Route* route)
{
    route->fill(0);
    // Digits and separators alternate, so "1-0-3" with 5 characters gives (5 + 1) / 2 = 3 entries
    // and the route 1, 0, 3, kRouteEnd. The limit of kRouteSize - 1 keeps one place free for the
    // end mark.
    const int count = int((text.size() + 1) / 2);
    if (text.isEmpty() || count > kRouteSize - 1)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Even positions must be digits and odd ones separators. "12" fails at position 1, so an
        // index above 9 cannot be written. After a failure the route may be partly filled, and
        // callers must drop it.
        if (i % 2 == 0) {
            if (c < '0' || c > '9')
                return false;
            (*route)[i / 2] = std::uint8_t(c - '0');
        } else if (!(c == '-' || (spaceSeparates && c == ' '))) {
            return false;
        }
    }
    (*route)[count] = kRouteEnd;
    return true;
}

// The folder's ".tpr" files, their suffix in any case, largest first and by name among equal
// sizes (the order of a listing by size). The suffix is compared before anything else is looked
// at: a listing by size reads the size of every entry, and one through QDir compiles its name
// filter into a regular expression every time.
QStringList surfaceFilesBySize(const QString& dir)
{
    struct Entry
    {
        qint64 size;
        QString name;
    };
    std::vector<Entry> found;
    // Hidden and system entries are included, and subfolders are not entered.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // fileInfo().size() is asked only for names that pass this test, which keeps a folder full
        // of other files cheap.
        if (name.endsWith(QLatin1String(".tpr"), Qt::CaseInsensitive))
            found.push_back({it.fileInfo().size(), name});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        // The name decides between equal sizes, so the choice in MakeList does not depend on the
        // order in which the folder lists its entries.
        return a.size != b.size ? a.size > b.size : a.name < b.name;
    });
    QStringList names;
    names.reserve(qsizetype(found.size()));
    for (Entry& e : found)
        names.append(std::move(e.name));
    return names;
}

} // namespace

// Only queues the box; showPendingBoxes shows it later, so the readers never stop for a modal
// window. No lock is taken here, whereas showPendingBoxes empties the list under m_lock.
void CRemoteCtrlMng::ShowError(const QString& caption, const QString& text)
{
    m_pendingBoxes.append({caption, text});
}

std::function<void(const QString&)> CRemoteCtrlMng::errorBox()
{
    // The function holds a bare this, so it must not outlive the manager. The readers pass it to
    // Ini objects that end with the call.
    return [this](const QString& message) { ShowError(message); };
}

// The number of address bytes for a format, 3 when there is no owner to ask. The readers treat a
// result below 1 as a bad row.
int CRemoteCtrlMng::addressLengthOf(int midiFormat) const
{
    return m_pOwner ? m_pOwner->addressLength(midiFormat) : 3;
}

void CRemoteCtrlMng::showPendingBoxes()
{
    // The list is swapped out under the lock and shown after its release: a modal box waits for
    // the user, and m_lock must not be held that long. Boxes queued meanwhile wait for the next
    // call.
    QList<QPair<QString, QString>> boxes;
    {
        std::lock_guard guard(m_lock);
        boxes.swap(m_pendingBoxes);
    }
    // The box's title is the message and its text "ERROR", one modal box after another.
    for (const auto& [caption, text] : boxes)
        NS_Utilities::showMessage(nullptr, NS_Utilities::PromptIcon::Warning, caption, text);
}

// Takes the largest ".tpr" file that supports this surface, runs all readers over it, and returns
// true only if each of them succeeded. Problems are queued as boxes, not shown here.
bool CRemoteCtrlMng::MakeList(const QString& folder)
{
    settleBeforeReading();
    const QString surfaceName = QString::fromLatin1(kSurfaceNames[m_nSurface == 1 ? 1 : 0]);
    const QString dir = CDataFolder::resolve(folder);
    QString path;
    // The first match wins, which is the largest file. Files tried before it may already have
    // queued boxes from CheckSupport, even though the search goes on and succeeds.
    for (const QString& entry : surfaceFilesBySize(dir)) {
        const QString candidate = dir + "/" + entry;
        if (CheckSupport(candidate, surfaceName)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        ShowError(surfaceName, QStringLiteral("Not support"));
        return false;
    }
    m_def.tprFile = path;

    using Reader = bool (CRemoteCtrlMng::*)(const QString&);
    // The order matters. ReadWindowFormat fills the list that ReadWindowList and
    // ReadWindowTreeList index; ReadWindowList must in turn precede ReadWindowTreeList, which
    // looks windows up by name, and ReadWindowFormats, which fills in their forms. A reader's
    // position is also the number shown when it fails.
    static const Reader readers[] = {
        &CRemoteCtrlMng::ReadInitItem,          &CRemoteCtrlMng::ReadKeyIDList,
        &CRemoteCtrlMng::ReadFaderIDList,       &CRemoteCtrlMng::ReadEncoderIDList,
        &CRemoteCtrlMng::ReadBankGroup,         &CRemoteCtrlMng::ReadLcdAddrStruct,
        &CRemoteCtrlMng::ReadWindowFormat,      &CRemoteCtrlMng::ReadFaderMasterValueDisplay,
        &CRemoteCtrlMng::ReadWindowList,        &CRemoteCtrlMng::ReadWindowTreeList,
        &CRemoteCtrlMng::ReadWindowFormats,     &CRemoteCtrlMng::ReadFaderValueDisplay,
        &CRemoteCtrlMng::ReadDisplayTime,       &CRemoteCtrlMng::ReadKeyOnJump,
        &CRemoteCtrlMng::ReadKnobCombination,   &CRemoteCtrlMng::ReadInvalidChar,
        &CRemoteCtrlMng::ReadInitDispWindowTree, &CRemoteCtrlMng::ReadDispStyleList,
        &CRemoteCtrlMng::ReadBitMaskPattern,
    };
    std::vector<bool> results;
    // All readers run even after one has failed, so one pass reports the problems of all sections
    // and loads whatever can be read.
    for (Reader r : readers)
        results.push_back((this->*r)(path));
    // Has no result and does not affect the return value: the parameter categories are optional.
    ReadParamSelectType(CDataFolder::resolve(dir + "/parts.ini"));

    bool ok = true;
    for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i]) {
            // Comes after the detailed boxes of the readers. The number is the index in readers,
            // so 8 stands for ReadWindowList.
            ShowError(QString::asprintf("CRemoteCtrlMng::MakeList - %d", int(i)));
            ok = false;
        }
    }
    return ok;
}

// True if a row of [Support] is a leading part of surfaceName. A "Size" of zero or less gives
// false without a box.
bool CRemoteCtrlMng::CheckSupport(const QString& file, const QString& surfaceName)
{
    Ini ini(file, errorBox());
    if (!ini.open())
        return false;
    // find instead of select, because this check words its messages differently; the box is queued
    // here.
    if (!ini.find("Support")) {
        ShowError(fmt("A section was not found... : [%s]\n", QStringLiteral("Support")));
        return false;
    }
    QByteArray v;
    if (!ini.get("Size", &v)) {
        ShowError(fmt("Keyword \"%s\" was not found...\nSECTION [%s]", QStringLiteral("Size"), QStringLiteral("Support")));
        return false;
    }
    const int n = toDecimal(v.trimmed());
    const QByteArray name = surfaceName.toLatin1();
    for (int i = 0; i < n; ++i) {
        QByteArray entry;
        // A missing row ends the check with false, even if a later row would match; a match in an
        // earlier row has already returned.
        if (!ini.get(i, &entry)) {
            ShowError(fmt(kRowWasNotFound, QStringLiteral("Support"), QStringLiteral("Size"), i));
            return false;
        }
        // An entry that is a leading part of the model's name serves it (an empty one serves all).
        if (name.startsWith(entry))
            return true;
    }
    return false;
}

bool CRemoteCtrlMng::ReadInitItem(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.initMessages.clear();
    if (!ini.select("InitItem"))
        return false;
    // [InitItem] holds no messages itself. Its value under this key names the list section that
    // does, which eachListRow then selects on the same Ini.
    const QString key = m_bPluginMode ? "Plugin" : "Standalone";
    QByteArray listName;
    if (!ini.get(key, &listName))
        return ini.fail(fmt(kKeyNotFound, key, ini.section()));
    return ini.eachListRow(QString::fromLatin1(listName), [&](int, const QByteArray& row) {
        m_def.initMessages.emplace_back(row);
        return true;
    });
}

// The common part of the three ID lists: "Size" must equal count exactly, then store gets each row
// number with its hexadecimal value. On a wrong count store is never called, so the old list
// stays.
bool CRemoteCtrlMng::readIdList(const QString& file, const char* section, const char* what, int count,
                                const std::function<void(int, int)>& store)
{
    Ini ini(file, errorBox());
    int n = 0;
    if (!ini.list(section, &n))
        return false;
    if (n != count)
        return ini.fail(QString::asprintf("Number of %s ID is not right.\nYou must register %d ID by all means.", what, count));
    return ini.eachRow(count, [&](int i, const QByteArray& row) {
        store(i, toHex(row.trimmed()));
        return true;
    });
}

bool CRemoteCtrlMng::ReadKeyIDList(const QString& file)
{
    return readIdList(file, "KeyIDList", "KEY", kKeyCount, [this](int i, int id) {
        // The resize has an effect on the first row only and is repeated harmlessly after that.
        // Being inside store, it happens only once the section and its count have been accepted.
        m_def.keyList.resize(kKeyCount);
        m_def.keyList[i] = {i, std::uint8_t(id), 0, 0};
    });
}

bool CRemoteCtrlMng::ReadFaderIDList(const QString& file)
{
    // The entry keeps the status byte of the fader's pitch bend.
    return readIdList(file, "FaderIDList", "FADER", kFaderCount, [this](int i, int channel) {
        m_def.faderList.resize(kFaderCount);
        // Only the low four bits of the channel count, so the status stays within 0xE0 to 0xEF: a
        // row "3" gives 0xE3, and "12", read as hexadecimal, gives 0xE2.
        m_def.faderList[i] = {i, std::uint8_t(0xE0 + (channel & 0x0F)), 0};
    });
}

bool CRemoteCtrlMng::ReadEncoderIDList(const QString& file)
{
    return readIdList(file, "EncoderIDList", "ENCODER", kEncoderCount, [this](int i, int id) {
        m_def.encoderList.resize(kEncoderCount);
        m_def.encoderList[i] = {i, std::uint8_t(id), 0};
    });
}

// Reads one number that must be at least 1. The fallback is stored first, so *out holds a defined
// value on each failing path.
bool CRemoteCtrlMng::readPositive(const QString& file, const char* section, const char* key, int* out, int fallback)
{
    Ini ini(file, errorBox());
    int n = 0;
    *out = fallback;
    if (!ini.select(section) || !ini.number(key, &n))
        return false;
    if (n < 1)
        return ini.fail(fmt(kCountNotRight, QString::fromLatin1(key), n, ini.section()));
    *out = n;
    return true;
}

bool CRemoteCtrlMng::ReadBankGroup(const QString& file)
{
    // Falls back to 1, not 0, so the group count stays at least 1 even when the section is
    // missing.
    return readPositive(file, "BankGroup", "Size", &m_def.bankGroup, 1);
}

bool CRemoteCtrlMng::ReadLcdAddrStruct(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.lcdAddrList.clear();
    return ini.eachListRow("LcdAddrStruct", [&](int i, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kRowDelims);
        // An absent column becomes -1, which the range test below refuses together with bad
        // addresses.
        const int upper = c.size() > 0 ? toHex(c[0].trimmed()) : -1;
        const int lower = c.size() > 1 ? toHex(c[1].trimmed()) : -1;
        // A cell message carries its address minus one, so only cell 0 may sit at address 0, and
        // every address must stay a data byte.
        const int least = i == 0 ? 0 : 1;
        // For example, row 0 may hold "00,40" but row 1 may not, since its upper address would
        // become -1 when one is taken off. 80 is refused in either column because it exceeds 0x7F.
        if (upper < least || upper > 0x7F || lower < least || lower > 0x7F)
            return ini.badValue(i);
        m_def.lcdAddrList.push_back({std::uint8_t(upper), std::uint8_t(lower), 0, 0});
        return true;
    });
}

bool CRemoteCtrlMng::ReadWindowFormat(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.windFormList.clear();
    // The row number matters, not just the type: [WindowList] refers to these rows by index, and
    // each window tree names one as well. ReadWindowFormats reads forms for types 0 and 1; others
    // are accepted here and get none.
    return ini.eachListRow("WindowFormat", [&](int, const QByteArray& row) {
        WIND_FORM_INFO f;
        f.type = toDecimal(row.trimmed());
        m_def.windFormList.push_back(f);
        return true;
    });
}

bool CRemoteCtrlMng::ReadFaderMasterValueDisplay(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.masterFaderAddr.clear();
    m_def.masterMidiFormat = 0;
    int midi = 0;
    QByteArray row;
    if (!ini.select("FaderMasterValueDisplay") || !ini.number("MidiFormat", &midi) || !ini.singleRow(&row))
        return false;
    // The address length follows from the MIDI format, so that key has to be read before the
    // address can be parsed.
    const int len = addressLengthOf(midi);
    QByteArray address;
    if (len < 1 || !hexBytes(row.trimmed(), len, &address))
        return ini.badValue(0);
    // Stored only once the address is valid; after a failure the format is 0 and the address
    // empty, as set at the start.
    m_def.masterMidiFormat = std::uint16_t(midi);
    m_def.masterFaderAddr = address;
    return true;
}

bool CRemoteCtrlMng::ReadWindowList(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.windowList.clear();
    return ini.eachListRow("WindowList", [&](int i, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kWideDelims);
        const int format = c.isEmpty() ? -1 : toDecimal(c[0]);
        // The first column is a row of [WindowFormat], so that list must be loaded already. With
        // three formats, 0 to 2 are valid and 3 is refused.
        if (c.size() < 2 || format < 0 || format >= int(m_def.windFormList.size()))
            return ini.badValue(i);
        WINDOW_INFO w;
        // The name is also the name of the window's own section, and BuildWindowTree finds a
        // window by comparing it exactly.
        w.name = QString::fromLatin1(c[1]);
        w.type = m_def.windFormList[format].type;
        m_def.windowList.push_back(w);
        return true;
    });
}

// Resolves one section recursively. Returns 0 for a window, with its index in *windowIndex; 1 for
// a branch, with its entries appended to *children; and -1 on failure, with a box queued. The
// outermost call must pass depth 0, which resets the state shared by the recursion.
int CRemoteCtrlMng::BuildWindowTree(const QString& file, const QString& section, std::vector<windowTreeStruct>* children,
                                    int* windowIndex, int depth)
{
    // The sections on the path from the top to here: a section met again contains itself.
    thread_local std::set<QString> path;
    // Shared by all levels of one tree and separate for each thread. Clearing it at depth 0 also
    // removes what an earlier tree left behind.
    thread_local int entries = 0;
    if (depth == 0) {
        path.clear();
        entries = 0;
    }
    if (section.isEmpty() || !children) {
        ShowError(fmt(kSectionNotFound, section));
        return -1;
    }
    // Each level has its own Ini, so reading a child does not move the parent off its section
    // between two rows.
    Ini ini(file, errorBox());
    if (!ini.select(section))
        return -1;
    int n = 0;
    QByteArray size;
    // Having a "Size" is what makes a section a branch. One without it must be a window from
    // [WindowList]; if a name is listed twice, the first entry is taken.
    if (!ini.get("Size", &size)) {
        for (size_t w = 0; w < m_def.windowList.size(); ++w) {
            if (m_def.windowList[w].name == section) {
                *windowIndex = int(w);
                return 0;
            }
        }
        ShowError(fmt("[%s] is not registered with [WindowList]...", section));
        return -1;
    }
    n = toDecimal(size.trimmed());
    if (n < 0) {
        ShowError(fmt("A value of \"%s\" is a minus...(%d) : [%s]\n", QStringLiteral("Size"), n, section));
        return -1;
    }
    // Only the sections above this one count, not all that were visited. A holding B holding A is
    // refused, while A holding B twice is fine.
    if (path.count(section)) {
        ShowError(fmt("A section contains itself...\n SECTION [%s]", section));
        return -1;
    }
    // Windows have returned before this test, so the depth limit applies to branches: a window may
    // sit at depth kMaxTreeDepth, but a branch there would need a route entry too many. The
    // declared size is added before the rows are read, so an oversized section is refused up
    // front.
    if (depth >= kMaxTreeDepth || (entries += n) > kMaxTreeEntries) {
        ShowError(fmt("A Window-Tree is too large...\n SECTION [%s]", section));
        return -1;
    }
    path.insert(section);
    // Each return after the insert must go through here. Otherwise the section would stay on the
    // path, and a later sibling with the same name would be taken for a loop.
    const auto leave = [&](int result) {
        path.erase(section);
        return result;
    };
    for (int i = 0; i < n; ++i) {
        QByteArray childName;
        if (!ini.get(i, &childName)) {
            ShowError(fmt(kRowWasNotFound, section, QStringLiteral("Size"), i));
            return leave(-1);
        }
        const QString child = QString::fromLatin1(childName);
        auto grandChildren = std::make_shared<std::vector<windowTreeStruct>>();
        int childWindow = -1;
        const int kind = BuildWindowTree(file, child, grandChildren.get(), &childWindow, depth + 1);
        if (kind < 0) {
            // Each level adds its own box, so a deep failure leaves a trail from the failing
            // section up to the top one.
            ShowError(fmt(kTreeFailed, section));
            return leave(-1);
        }
        windowTreeStruct entry;
        if (kind == 0) {
            entry.windowIndex = childWindow;
        } else {
            entry.children = grandChildren;
            // A second Ini looks into the child, since ini must stay on this section for the next
            // row. DispShiftNum is optional: find and get queue no box, and the entry keeps its
            // initial value.
            Ini shift(file, errorBox());
            QByteArray v;
            if (shift.find(child) && shift.get("DispShiftNum", &v))
                entry.dispShiftNum = toDecimal(v.trimmed());
        }
        children->push_back(entry);
    }
    return leave(1);
}

bool CRemoteCtrlMng::ReadWindowTreeList(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.topTreeList.clear();
    return ini.eachListRow("WindowTreeList", [&](int i, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kWideDelims);
        // Reads a column as a number, or gives absent if the row is too short. Missing channel and
        // bank become -1, the other numbers 0.
        const auto column = [&](int k, int absent) { return k < c.size() ? toDecimal(c[k]) : absent; };
        const QString section = c.size() > 1 ? QString::fromLatin1(c[1]) : QString();
        TOP_WINDOW_TREE top;
        top.children = std::make_shared<std::vector<windowTreeStruct>>();
        int windowIndex = -1;
        // A missing section column arrives as an empty name, which BuildWindowTree refuses. If the
        // section is itself a window, children stays empty and windowIndex is set; for a branch
        // windowIndex stays -1.
        if (BuildWindowTree(file, section, top.children.get(), &windowIndex, 0) < 0)
            return ini.fail(fmt(kTreeFailed, section));
        // The narrowing makes 255 read as -1, so both spellings give the same id.
        top.displayId = static_cast<signed char>(column(0, 0));
        top.formatRow = column(2, 0);
        top.pageCondition = column(3, 0);
        top.channel = column(4, -1);
        top.bank = column(5, -1);
        top.windowIndex = windowIndex;
        top.name = section;
        // The tree's route is remembered in this row of [WindowFormat].
        if (top.formatRow < 0 || top.formatRow >= int(m_def.windFormList.size()))
            return ini.badValue(i);
        m_def.topTreeList.push_back(top);
        return true;
    });
}

namespace {

// The columns of a value/name entry or a parameter row after the bank column.
bool readItemColumns(const QList<QByteArray>& c, int first, int addressLength, ITEM_STR_INFO* out)
{
    // first is 0 for parameter rows and 1 for variable rows, whose column 0 is the bank. Nine
    // columns are required from there on; the text after them is optional.
    if (c.size() < first + 9 || addressLength < 1)
        return false;
    out->knob = toDecimal(c[first]);
    out->pushToggle = toDecimal(c[first + 1]) != 0;
    out->cell = toDecimal(c[first + 2]);
    out->cells = toDecimal(c[first + 3]);
    if (!hexBytes(c[first + 4].trimmed(), addressLength, &out->address))
        return false;
    out->specialWord = toHex(c[first + 5]);
    out->bitMask = toDecimal(c[first + 6]);
    out->dispStyle = toDecimal(c[first + 7]);
    out->textMode = toDecimal(c[first + 8]) != 0;
    // hasText tells a row with an empty text column from one without that column.
    if (c.size() > first + 9) {
        out->text = c[first + 9].left(kLineLength);
        out->hasText = true;
    }
    // An item spans 1 to 8 cells and starts at cell 0 or later. The fields are already filled when
    // this fails, so the caller must discard the entry.
    return out->cells >= 1 && out->cells <= 8 && out->cell >= 0;
}

// The keys every window format section starts with: the template of its parameters, and the
// messages sent on entering and on leaving it (the second occurrences of the same rows).
template <typename Form>
bool readWindowHead(Ini& ini, const QString& name, Form* form)
{
    // Leaves ini on the window's section, which ReadParamWindowFormat relies on to read its
    // further keys without selecting again.
    int midi = 0;
    int n1 = 0;
    int n2 = 0;
    if (!ini.select(name) || !ini.number("MidiFormat", &midi) || !ini.number("SendMsg1Size", &n1)
        || !ini.number("SendMsg2Size", &n2))
        return false;
    form->midiFormat = std::uint16_t(midi);
    for (int pass = 0; pass < (n2 != 0 ? 2 : 1); ++pass) {
        for (int i = 0; i < n1; ++i) {
            QByteArray row;
            // Both groups number their rows from "0" in the same section, so the occurrence index
            // is what tells them apart: the default for sendMsg1, 1 for sendMsg2.
            if (!ini.row(pass == 0 ? "SendMsg1Size" : "SendMsg2Size", i, &row, pass == 0 ? -1 : 1))
                return false;
            (pass == 0 ? form->sendMsg1 : form->sendMsg2).emplace_back(row);
        }
    }
    return true;
}

} // namespace

bool CRemoteCtrlMng::ReadDispModeWindowFormat(const QString& file, WINDOW_INFO& window)
{
    Ini ini(file, errorBox());
    // Built aside and attached to the window only at the end, so a failed read leaves the window's
    // form pointers as they were.
    auto form = std::make_shared<DISP_MODE_WIND_FORM>();
    if (!readWindowHead(ini, window.name, form.get()))
        return false;
    const int midi = form->midiFormat;
    const int len = addressLengthOf(midi);
    for (const char* sub : {"DispModeValue", "DispModeName"}) {
        const QString subName = QString::fromLatin1(sub);
        DISP_MODE_STR_LIST& list = subName == "DispModeValue" ? form->valueMode : form->nameMode;
        // This moves ini to the sub section and changes section() with it, so the messages below
        // use window.name to name the window.
        if (!ini.find(subName, window.name))
            return ini.fail(fmt(kKeyNotFound, subName, window.name));
        int nc = 0;
        int nv = 0;
        QByteArray v;
        for (auto [key, out] : {std::pair{"ConstantSize", &nc}, std::pair{"VariableSize", &nv}}) {
            if (!ini.get(key, &v))
                return ini.fail(QString::asprintf("Keyword \"%s\" is not found...\nSECTION [%s] - SUB SECTION [%s]", key,
                                                  window.name.toLatin1().constData(), sub));
            *out = toDecimal(v.trimmed());
        }
        const char* const rowMissing = "This number is not found...\n SECTION [%s] - SUB SECTION [%s] - ITEM [%s] - NUMBER [%d]";
        for (int i = 0; i < nc; ++i) {
            // Constants and variables share one sub section and both count from "0". Constants use
            // the default occurrence, variables index 1.
            if (!ini.get(i, &v, -1))
                return ini.fail(QString::asprintf(rowMissing, window.name.toLatin1().constData(), sub, "ConstantSize", i));
            const QList<QByteArray> c = splitColumns(v, kRowDelims);
            if (c.size() < 3)
                return ini.fail(QStringLiteral("Function \"ReadConstLine\" gave back an error."));
            list.constants.push_back({toDecimal(c[0]), toDecimal(c[1]), c[2].left(kLineLength)});
        }
        for (int i = 0; i < nv; ++i) {
            if (!ini.get(i, &v, 1))
                return ini.fail(QString::asprintf(rowMissing, window.name.toLatin1().constData(), sub, "VariableSize", i));
            const QList<QByteArray> c = splitColumns(v, kRowDelims);
            VARIA_STR_INFO entry;
            entry.midiFormat = std::uint16_t(midi);
            // Column 0 is the bank, so the common columns start at 1 and a row needs at least ten
            // columns.
            if (c.isEmpty() || !readItemColumns(c, 1, len, &entry))
                return ini.fail(QStringLiteral("Function \"ReadVariaLine\" gave back an error."));
            entry.bank = toDecimal(c[0]);
            list.variables.push_back(entry);
        }
    }
    // A window holds one kind of form at a time; setting one clears the other here and in
    // ReadParamWindowFormat.
    window.pDispModeForm = form;
    window.pParamForm.reset();
    return true;
}

bool CRemoteCtrlMng::ReadParamWindowFormat(const QString& file, WINDOW_INFO& window)
{
    Ini ini(file, errorBox());
    auto form = std::make_shared<PARAM_WIND_FORM>();
    if (!readWindowHead(ini, window.name, form.get()))
        return false;
    const int midi = form->midiFormat;
    QByteArray constant;
    // The key must exist, but its columns may be absent: the cell is then 0 and the text empty.
    if (!ini.get("ConstantStr", &constant))
        return ini.fail(fmt(kKeyNotFound, QStringLiteral("ConstantStr"), window.name));
    const QList<QByteArray> cc = splitColumns(constant, kRowDelims);
    form->constantCell = cc.isEmpty() ? 0 : toDecimal(cc[0]);
    form->constantText = cc.size() > 1 ? cc[1].left(kLineLength) : QByteArray();
    int np = 0;
    if (!ini.number("ParamSize", &np))
        return false;
    const int len = addressLengthOf(midi);
    for (int i = 0; i < np; ++i) {
        QByteArray row;
        if (!ini.row("ParamSize", i, &row))
            return false;
        PARAM_STR_INFO entry;
        entry.midiFormat = std::uint16_t(midi);
        if (!readItemColumns(splitColumns(row, kRowDelims), 0, len, &entry))
            return ini.fail(QStringLiteral("Function \"ReadParamLine\" gave back an error."));
        form->params.push_back(entry);
    }
    window.pParamForm = form;
    window.pDispModeForm.reset();
    return true;
}

bool CRemoteCtrlMng::ReadWindowFormats(const QString& file)
{
    // Stops at the first window that fails; the ones after it are not read. Windows of types other
    // than 0 and 1 are passed over.
    for (WINDOW_INFO& w : m_def.windowList) {
        if (w.type == 0 && !ReadDispModeWindowFormat(file, w))
            return false;
        if (w.type == 1 && !ReadParamWindowFormat(file, w))
            return false;
    }
    return true;
}

bool CRemoteCtrlMng::ReadFaderValueDisplay(const QString& file)
{
    Ini ini(file, errorBox());
    int midi = 0;
    int n = 0;
    m_def.faderAddrList.clear();
    m_def.faderMidiFormat = 0;
    if (!ini.select("FaderValueDisplay") || !ini.number("MidiFormat", &midi) || !ini.number("Size", &n))
        return false;
    const int len = addressLengthOf(midi);
    const bool read = ini.eachRow(n, [&](int i, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kWideDelims);
        FADER_ADDR_INFO f;
        // Each row needs two addresses of the same length, one for bank 0 and one for bank 1.
        if (c.size() < 2 || len < 1 || !hexBytes(c[0], len, &f.addrBank0) || !hexBytes(c[1], len, &f.addrBank1))
            return ini.badValue(i);
        m_def.faderAddrList.push_back(f);
        return true;
    });
    // The format is set only when all rows were read. After a failure it stays 0, although the
    // rows before the bad one remain in the list.
    if (read)
        m_def.faderMidiFormat = std::uint16_t(midi);
    return read;
}

bool CRemoteCtrlMng::ReadDisplayTime(const QString& file)
{
    // Values below 1 are refused, so a display time of 0 after this call means that the read
    // failed.
    return readPositive(file, "DisplayTime", "Time", &m_def.displayTime, 0);
}

bool CRemoteCtrlMng::ReadKeyOnJump(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.keyOnJumpList.clear();
    return ini.eachListRow("KeyOnJump", [&](int i, const QByteArray& row) {
        // "%d,%d,%d,%s": the route runs to the first white space.
        const QList<QByteArray> c = splitColumns(row, ",");
        KEY_ON_JUMP_INFO jump;
        QByteArray route = c.size() > 3 ? c[3].trimmed() : QByteArray();
        // Cuts off whatever follows the route: "1-0-2 note" becomes "1-0-2". Only '-' separates
        // entries here, so the blank cannot belong to the route.
        const int space = int(route.indexOf(' '));
        if (space >= 0)
            route.truncate(space);
        if (c.size() < 4 || !parseRoute(route, false, &jump.route))
            return ini.badValue(i);
        jump.pageCondition = toDecimal(c[0]);
        jump.key = toDecimal(c[1]);
        jump.modKey = toDecimal(c[2]);
        m_def.keyOnJumpList.push_back(jump);
        return true;
    });
}

bool CRemoteCtrlMng::ReadKnobCombination(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.knobCombList.clear();
    return ini.eachListRow("KnobCombination", [&](int, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, ",");
        // value() returns an empty array past the end, so a short row is accepted instead of
        // reading out of range.
        m_def.knobCombList.push_back({toDecimal(c.value(0)), toDecimal(c.value(1))});
        return true;
    });
}

bool CRemoteCtrlMng::ReadInvalidChar(const QString& file)
{
    Ini ini(file, errorBox());
    // Set before reading, so that a blank stands in if the section is missing or its row is
    // refused.
    m_def.invalidChar = ' ';
    QByteArray row;
    if (!ini.select("InvalidChar") || !ini.singleRow(&row))
        return false;
    const QList<QByteArray> c = splitColumns(row, kWideDelims);
    const int type = c.isEmpty() ? 0 : toDecimal(c[0]);
    const QByteArray text = c.size() > 1 ? c[1] : QByteArray();
    if (type == 0) {
        m_def.invalidType = 0;
        // The columns are split at blanks, so a blank cannot be given as the character; such a row
        // has no second column and fails here, which leaves the blank set above.
        if (text.size() != 1)
            return ini.fail(fmt("I can register only character one...\nSECTION [%s]", ini.section()));
        m_def.invalidChar = text[0];
        return true;
    }
    if (type == 1) {
        m_def.invalidType = 1;
        m_def.invalidStr = text.left(kMaxInvalidText);
        return true;
    }
    // An unknown type falls back to type 0, which goes with the blank set at the start.
    m_def.invalidType = 0;
    return ini.fail(QString::asprintf("<Type>=%d : This number is not defined...\nSECTION [%s]", type, "InvalidChar"));
}

bool CRemoteCtrlMng::ReadInitDispWindowTree(const QString& file)
{
    Ini ini(file, errorBox());
    QByteArray row;
    if (!ini.select("InitDispWindowTree") || !ini.singleRow(&row))
        return false;
    Route route{};
    // Blanks may separate entries here, so "0 1 2" and "0-1-2" give the same route. The stored
    // route is replaced only after a successful parse.
    if (!parseRoute(row.trimmed(), true, &route))
        return ini.badValue(0);
    m_def.initTreeRoute = route;
    return true;
}

// style->name must be set beforehand, as it is the section to read. On failure the style may be
// partly filled, and ReadDispStyleList drops it.
bool CRemoteCtrlMng::ReadDispStyle(const QString& file, DISP_STYLE_INFO* style)
{
    Ini ini(file, errorBox());
    int paramSize = 0;
    int n = 0;
    if (!ini.select(style->name) || !ini.number("ParamSize", &paramSize))
        return false;
    if (paramSize < 1)
        return ini.fail(fmt(kCountNotRight, QStringLiteral("ParamSize"), paramSize, ini.section()));
    style->paramSize = paramSize;
    if (!ini.number("Size", &n))
        return false;
    return ini.eachRow(n, [&](int, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kRowDelims);
        style->styles.push_back({toDecimal(c.value(0)), c.value(1).left(kLineLength)});
        return true;
    });
}

bool CRemoteCtrlMng::ReadDispStyleList(const QString& file)
{
    Ini ini(file, errorBox());
    int n = 0;
    if (!ini.select("DispStyleList") || !ini.number("Size", &n))
        return false;
    m_def.dispStyleList.clear();
    for (int i = 0; i < n; ++i) {
        QByteArray row;
        if (!ini.get(i, &row))
            return ini.fail(fmt(kRowWasNotFound, ini.section(), QStringLiteral("Size"), i));
        auto style = std::make_shared<DISP_STYLE_INFO>();
        style->name = QString::fromLatin1(row.trimmed());
        // A style that cannot be read leaves a null entry, so later styles keep their row numbers.
        // The list itself still succeeds, and users of an entry must test for null.
        m_def.dispStyleList.push_back(ReadDispStyle(file, style.get()) ? style : nullptr);
    }
    return true;
}

bool CRemoteCtrlMng::ReadBitMaskPattern(const QString& file)
{
    Ini ini(file, errorBox());
    m_def.bitMaskList.clear();
    return ini.eachListRow("BitMaskPattern", [&](int i, const QByteArray& row) {
        const QList<QByteArray> c = splitColumns(row, kRowDelims);
        BIT_MASK mask;
        const int count = toDecimal(c.value(0));
        const QByteArray hex = c.value(1).trimmed();
        // The mask is also kept as one number, so it holds at most four bytes.
        if (count < 1 || count > 4 || hex.size() != 2 * count || !hexBytes(hex, count, &mask.bytes))
            return ini.badValue(i);
        mask.mask = std::uint32_t(bytesValue(mask.bytes));
        m_def.bitMaskList.push_back(mask);
        return true;
    });
}

void CRemoteCtrlMng::ReadParamSelectType(const QString& partsIni)
{
    CIniFileJob job(partsIni);
    // A missing file is no error and queues no box.
    if (!job.isOpen())
        return;
    for (int n = 1; n <= 9; ++n) {
        const QByteArray section = "ParamSelectType" + QByteArray::number(n);
        // The first missing section ends the reading, so the sections must be numbered without
        // gaps. One that exists but lacks "CategoryNum" is merely skipped.
        if (!job.setSection(section.constData()))
            return;
        int count = 0;
        if (!job.getInt("CategoryNum", &count))
            continue;
        // Rows count from 1 here, unlike the definition file's lists, which start at 0. A missing
        // row ends the whole reading, later sections included, and keeps the rows stored so far.
        for (int k = 1; k <= count; ++k) {
            char buffer[CIniFileJob::ValueBufferSize];
            if (!job.getString(QByteArray::number(k).constData(), buffer, sizeof buffer))
                return;
            // The line ends are delimiters too, since this value does not pass through Ini::get,
            // which would strip them.
            const QList<QByteArray> c = splitColumns(QByteArray(buffer), "\t,\n\r");
            PARAM_SELECT_CATEGORY_DATA row;
            row.name = c.value(0).left(kMaxCategoryName);
            row.shortName = c.value(1).left(kMaxCategoryShortName);
            row.minValue = toDecimal(c.value(2));
            row.maxValue = toDecimal(c.value(3));
            row.styleTable = toDecimal(c.value(4));
            // Section number n goes to index n - 1, so ParamSelectType1 to ParamSelectType9 fill
            // the entries 0 to 8.
            m_def.paramSelectList[n - 1].push_back(row);
        }
    }
}
