/*
 * Moves voice data between the stored banks and the edit images, and keeps voice names readable
 * and unique. copyVoiceAndEditBuffer() does the transfers by walking the bank's layout, and the
 * load, store, get and set functions wrap it with their checks. Names are read and written at the
 * position that paramPosition() finds for the bank's name address. Setting or initialising a voice
 * copies its bytes first, then renames it if another voice already has that name.
 */
#include "model/CTmbMem.h"

#include "TmbMemBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNumberWidth = 3;
constexpr int kMaxNumber = 999;

QString trimRight(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

bool CTmbMem::storedBank(int bank) const
{
    return bank >= 0 && bank < bankCount() && m_banks[bank].current == 0;
}

bool CTmbMem::blankTerminator() const
{
    return m_blocks->getTerminator() == ' ';
}

// Copies between the edit images and a buffer laid out as a voice of the bank (voiceSize bytes).
// Blocks the block model does not hold are skipped; each copy stays inside both the block image
// and the block's place in the voice.
void CTmbMem::copyVoiceAndEditBuffer(int bank, uchar* voice, bool toVoice, int allImages)
{
    const TMBMEM_INFO& info = m_banks[bank];
    for (const TMBMEM_ADRS& layout : info.blocks) {
        PRM_LOCATION at;
        // The layout address may point past the start of its block, so both the block and the
        // parameter's offset in it are needed.
        if (!m_blocks->locateParam(layout.midi, blockAddress(layout.adrs), &at))
            continue;
        const BLK& block = *at.blk;
        const int offset = at.prm->offset;
        // With a layout size and block size of 40 and a parameter offset of 8, 32 bytes are
        // copied; the last 8 bytes of the layout's place are left alone.
        const int length = std::min(layout.size, block.MemSize - offset);
        if (length <= 0 || offset < 0)
            continue;
        uchar* current = block.currentImage + offset;
        if (toVoice) {
            std::memcpy(voice + layout.offset, current, static_cast<size_t>(length));
            continue;
        }
        std::memcpy(current, voice + layout.offset, static_cast<size_t>(length));
        // Without allImages only the current image changes, and the init and third images keep
        // their contents.
        if (allImages) {
            std::memcpy(block.initImage + offset, voice + layout.offset, static_cast<size_t>(length));
            std::memcpy(block.thirdImage + offset, voice + layout.offset, static_cast<size_t>(length));
        }
    }
}

// Returns 0 and changes nothing if a bank or voice is out of range or the data is shorter than a
// voice; extra bytes are ignored. checkBank is only range-checked.
int CTmbMem::setVoiceData(short checkBank, const uchar* data, int dataLen, short bank, short voice)
{
    if (checkBank < 0 || checkBank >= bankCount() || !validVoice(bank, voice)
        || dataLen < m_banks[bank].voiceSize)
        return 0;
    std::vector<uchar>& target = m_voices[bank][voice];
    std::memcpy(target.data(), data, target.size());
    const QString name = voiceName(bank, voice);
    // The voice already holds the new name, so it must be left out of the search or it would clash
    // with itself.
    if (nameExists(bank, name, voice) == 1) {
        QString unique = name;
        makeUniqueName(bank, &unique, m_banks[bank].nameLen);
        setVoiceName(bank, voice, unique);
    }
    return 1;
}

bool CTmbMem::initVoice(short bank, short voice)
{
    const uchar* init = validVoice(bank, voice) ? getInitVoice(bank) : nullptr;
    if (!init)
        return false;
    const TMBMEM_INFO& info = m_banks[bank];
    std::vector<uchar>& target = m_voices[bank][voice];
    std::memcpy(target.data(), init, target.size());
    QString name = voiceName(bank, voice);
    // A default length of -1 means no cut; other negative values cut the name to nothing.
    if (info.voiceNameDefLen != -1 && name.size() > std::max<int>(0, info.voiceNameDefLen)) {
        name.truncate(std::max<int>(0, info.voiceNameDefLen));
        setVoiceName(bank, voice, name);
    }
    // Checked after the cut, because a shortened name may match one that the full name did not.
    if (nameExists(bank, name, voice) == 1) {
        makeUniqueName(bank, &name, info.nameLen);
        setVoiceName(bank, voice, name);
    }
    return true;
}

// Does not check the bank; callers must have done so. Returns -1 if the name address lies in no
// block of the layout.
qint64 CTmbMem::namePosition(short bank)
{
    short elementSize = 0;
    uchar paramSize = 0;
    return paramPosition(bank, blockAddress(m_banks[bank].nameAdrs), &elementSize, &paramSize);
}

// The name ends at the first zero byte, at the name length or at the end of the voice, whichever
// comes first.
QString CTmbMem::nameAt(short bank, const uchar* voice, qint64 position) const
{
    if (position < 0)
        return QString();
    const uchar* ptr = voice + position;
    const qsizetype room = m_banks[bank].voiceSize - position;
    const qsizetype length = std::min<qsizetype>(m_banks[bank].nameLen, room);
    const qsizetype end = std::find(ptr, ptr + length, uchar(0)) - ptr;
    const QString name = QString::fromLatin1(reinterpret_cast<const char*>(ptr), end);
    return blankTerminator() ? trimRight(name) : name;
}

QString CTmbMem::nameIn(short bank, const uchar* voice)
{
    return nameAt(bank, voice, namePosition(bank));
}

// Fills the field with blanks, then writes the text and, if there is room, a terminator. With a
// field of 8, "Pad" takes bytes 0 to 2, the terminator byte 3 and blanks 4 to 7; a name that fills
// the field gets no terminator.
void CTmbMem::writeName(short bank, uchar* voice, const QString& name)
{
    const TMBMEM_INFO& info = m_banks[bank];
    QString text = name.left(info.nameLen);
    if (blankTerminator())
        text = trimRight(text);
    short elementSize = 0;
    uchar paramSize = 0;
    const qint64 position = paramPosition(bank, blockAddress(info.nameAdrs), &elementSize, &paramSize);
    if (position < 0)
        return;
    uchar* ptr = voice + position;
    const qsizetype length = std::min<qsizetype>(info.nameLen, info.voiceSize - position);
    const QByteArray bytes = text.toLatin1().left(length);
    std::memset(ptr, ' ', static_cast<size_t>(length));
    std::memcpy(ptr, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (bytes.size() < length)
        ptr[bytes.size()] = m_blocks->getTerminator();
}

QString CTmbMem::voiceName(short bank, short voice)
{
    return storedBank(bank) && validVoice(bank, voice) ? nameIn(bank, m_voices[bank][voice].data()) : QString();
}

void CTmbMem::setVoiceName(short bank, short voice, const QString& name)
{
    if (storedBank(bank) && validVoice(bank, voice))
        writeName(bank, m_voices[bank][voice].data(), name);
}

QString CTmbMem::editBufferVoiceName(short bank)
{
    QByteArray edit;
    if (!storedBank(bank) || !getEditBufferData(bank, &edit))
        return QString();
    return nameIn(bank, reinterpret_cast<const uchar*>(edit.constData()));
}

// Takes the edit buffer out as a voice, changes the name there and writes the whole voice back
// into the current images.
void CTmbMem::setEditBufferVoiceName(short bank, const QString& name)
{
    QByteArray edit;
    if (!storedBank(bank) || !getEditBufferData(bank, &edit))
        return;
    writeName(bank, reinterpret_cast<uchar*>(edit.data()), name);
    setEditBufferData(bank, &edit);
}

// Ignores case and returns 0 for banks that permit duplicate names. Pass -1 as exceptVoice to
// search the whole bank.
int CTmbMem::nameExists(short bank, const QString& name, int exceptVoice)
{
    if (!storedBank(bank) || m_banks[bank].nameDuplicate != 0)
        return 0;
    const QString wanted = name.toUpper();
    // Every voice of the bank keeps its name at the same place: it is looked up once.
    const qint64 position = namePosition(bank);
    for (int v = 0; v < static_cast<int>(m_voices[bank].size()); ++v) {
        if (v != exceptVoice && nameAt(bank, m_voices[bank][v].data(), position).toUpper() == wanted)
            return 1;
    }
    return 0;
}

// Appends a number padded with blanks to three places and shortens the name to make room: with
// maxLen 10, "GrandPiano" becomes "GrandPi  1". If no number up to 999 is free, it returns 0 and
// leaves *name as it was.
int CTmbMem::makeUniqueName(short bank, QString* name, int maxLen)
{
    if (maxLen < kNumberWidth)
        return 0;
    QString work = *name;
    if (work.size() + kNumberWidth > maxLen)
        work.truncate(maxLen - kNumberWidth);
    for (int i = 1; i <= kMaxNumber; ++i) {
        const QString candidate = work + QStringLiteral("%1").arg(i, kNumberWidth);
        if (nameExists(bank, candidate, -1) == 0) {
            *name = candidate;
            return 1;
        }
    }
    return 0;
}

int CTmbMem::storeEditBufferToVoice(short bank, short voice)
{
    if (!storedBank(bank) || !validVoice(bank, voice))
        return 0;
    copyVoiceAndEditBuffer(bank, m_voices[bank][voice].data(), true, 0);
    return 1;
}

int CTmbMem::loadVoiceToEditBuffer(short bank, short voice, int allImages)
{
    if (!storedBank(bank) || !validVoice(bank, voice))
        return 0;
    copyVoiceAndEditBuffer(bank, m_voices[bank][voice].data(), false, allImages);
    // Must follow the copy above: the A blocks are brought in line with the B blocks just loaded.
    copyDuplicateBlocks(1);
    return 1;
}

// Accepts the edit-buffer bank too, unlike setEditBufferData(). Bytes of blocks that cannot be
// located stay zero.
int CTmbMem::getEditBufferData(short bank, QByteArray* out)
{
    if (bank < 0 || bank >= bankCount())
        return 0;
    QByteArray data(m_banks[bank].voiceSize, '\0');
    copyVoiceAndEditBuffer(bank, reinterpret_cast<uchar*>(data.data()), true, 0);
    *out = data;
    return 1;
}

int CTmbMem::setEditBufferData(short bank, const QByteArray* in)
{
    if (!storedBank(bank) || !in || in->size() != m_banks[bank].voiceSize)
        return 0;
    QByteArray data = *in;
    copyVoiceAndEditBuffer(bank, reinterpret_cast<uchar*>(data.data()), false, 0);
    return 1;
}

// Copies B to A when toA is set, otherwise A to B. A pair is skipped unless both addresses can be
// located.
void CTmbMem::copyDuplicateBlocks(int toA)
{
    const uchar* lastSource = nullptr;
    const uchar* lastTarget = nullptr;
    for (const TMBMEM_DUPLICATE_ADRS& pair : m_duplicates) {
        PRM_LOCATION a, b;
        if (!m_blocks->locateParam(pair.midi, blockAddress(pair.adrsA), &a)
            || !m_blocks->locateParam(pair.midi, blockAddress(pair.adrsB), &b))
            continue;
        const BLK& blockA = *a.blk;
        const BLK& blockB = *b.blk;
        const int offsetA = a.prm->offset;
        const int offsetB = b.prm->offset;
        // The pair's blocks may differ in size: copy what fits in both.
        const int length = std::min(blockA.MemSize - offsetA, blockB.MemSize - offsetB);
        if (length <= 0 || offsetA < 0 || offsetB < 0)
            continue;
        uchar* pA = blockA.currentImage + offsetA;
        uchar* pB = blockB.currentImage + offsetB;
        uchar* source = toA ? pB : pA;
        uchar* target = toA ? pA : pB;
        // Several neighbouring pairs may lead to the same two places; the copy is done once for
        // such a run.
        if (source == lastSource && target == lastTarget)
            continue;
        lastSource = source;
        lastTarget = target;
        // memmove is used so that source and target may overlap.
        std::memmove(target, source, static_cast<size_t>(length));
        // Towards A the third image follows as well; the init image is left alone in both
        // directions.
        if (toA)
            std::memmove(blockA.thirdImage + offsetA, blockB.thirdImage + offsetB, static_cast<size_t>(length));
    }
}
