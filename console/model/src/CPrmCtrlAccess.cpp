/*
 * Offers one entry point to a map's current parameters and stored voices, checking and adapting
 * arguments before passing them on. Parameter calls go to the block model, which exists from
 * construction on, so they use it without a test. Voice and bulk calls go to objects that exist
 * only if the reader factory made them, so each of those calls tests first and answers zero,
 * false, null or nothing. Library header items combine both sides: the bytes come from the voice
 * memory, while the conversion and the text need the block model's parameter record. A load
 * replaces all these objects, so pointers obtained here must not be kept across one.
 */
#include "model/CPrmCtrl.h"

#include "model/ByteUtils.h"
#include "model/IBulkEngine.h"
#include "model/IVoiceMemory.h"

#include <algorithm>
#include <cstring>

int CPrmCtrl::setBlockData(int midi, const unsigned char* address, const unsigned char* data, int size)
{
    return m_blocks->setBlockData(midi, address, data, size);
}

bool CPrmCtrl::isParamAddress(int midi, const unsigned char* address)
{
    return m_blocks->isParamAddress(midi, address) != 0;
}

int CPrmCtrl::copyParamData(int midi, const unsigned char* address, unsigned char* dst)
{
    return m_blocks->copyParamData(midi, address, dst);
}

int CPrmCtrl::getParamBytesAt(int midi, const unsigned char* address, unsigned char* dst, int index)
{
    return m_blocks->getParamBytesAt(midi, address, dst, index);
}

int CPrmCtrl::getDefaultParamDataPtr(int midi, const unsigned char* address, unsigned char** ptr,
                                     unsigned char* size)
{
    return m_blocks->getDefaultParamDataPtr(midi, address, ptr, size);
}

int CPrmCtrl::getParamDataPtr(int midi, const unsigned char* address, unsigned char** ptr,
                              unsigned char* size)
{
    const int found = m_blocks->getParamDataPtr(midi, address, ptr, size);
    // A pending relink gives this read a side effect: when the address is a copy trigger,
    // applyCopyParam sends the linked parameters again and drops the flag. Other addresses leave
    // the flag up for a later read.
    if (found && m_relink)
        applyCopyParam(midi, address, m_formats.getAddressLength(midi), *size, *ptr, 0);
    return found;
}

// Asks the block model directly instead of calling getParamDataPtr above. The copy routines use
// this lookup while the relink flag is up, and going through the other method would start
// applyCopyParam again from inside itself.
unsigned char* CPrmCtrl::currentParamBytes(int midi, const QByteArray& address, int* size)
{
    const QByteArray full = fitted(midi, address);
    unsigned char* ptr = nullptr;
    unsigned char bytes = 0;
    // A size of zero counts as not found, because callers read the last byte at size - 1.
    if (full.isEmpty()
        || !m_blocks->getParamDataPtr(midi, reinterpret_cast<const unsigned char*>(full.constData()),
                                      &ptr, &bytes)
        || bytes == 0)
        return nullptr;
    if (size)
        *size = bytes;
    return ptr;
}

QByteArray CPrmCtrl::fitted(int midi, const QByteArray& address) const
{
    // Addresses of the copy rules and groups carry the length of their own definition; the
    // block model reads as many bytes as the message set's address length.
    const int len = m_formats.getAddressLength(midi);
    // An empty result tells callers that the message set has no usable address length.
    if (len <= 0)
        return QByteArray();
    // With an address length of 3, the two bytes 36 00 become 36 00 00, and a four-byte address
    // loses its last byte. After the cut the number of zeros to append cannot be negative.
    QByteArray full = address.left(len);
    full.append(QByteArray(len - full.size(), '\0'));
    return full;
}

int CPrmCtrl::getParamInfo(int midi, const unsigned char* address, PRM_INFO* out)
{
    return m_blocks->getParamInfo(midi, address, out);
}

// The init link is taken from the parameter's own record, so the caller supplies only the address
// and the bytes. Zero is returned when no parameter lies at the address.
int CPrmCtrl::applyInitLink(int midi, const unsigned char* address, const unsigned char* data, int size)
{
    PRM_LOCATION at;
    if (!m_blocks->locateParam(midi, address, &at))
        return 0;
    return m_blocks->reapplyInitLink(midi, address, data, size, at.prm->initLink);
}

void CPrmCtrl::refreshInitLinks()
{
    m_blocks->refreshInitLinks();
}

int CPrmCtrl::getParamAddressAt(int midi, const unsigned char* address, int offset, QByteArray* out)
{
    return m_blocks->getParamAddressAt(midi, address, offset, out);
}

int CPrmCtrl::getBlockCount()
{
    return m_blocks->getBlockCount();
}

int CPrmCtrl::getBlockAddressCount(int block)
{
    const BLK* blk = m_blocks->getBlock(block);
    return blk ? blk->addressCount : 0;
}

int CPrmCtrl::getBlockByteFlag(int block, int pos)
{
    const BLK* blk = m_blocks->getBlock(block);
    // Zero stands for a missing block, a block without flags and a position outside 0 to MemSize -
    // 1, as well as for a flag that is zero.
    if (!blk || !blk->byteFlags || pos < 0 || pos >= blk->MemSize)
        return 0;
    return blk->byteFlags[pos];
}

int CPrmCtrl::getBlockAlertInfo(int block, int* flags, unsigned char** table)
{
    const BLK* blk = m_blocks->getBlock(block);
    if (!blk)
        return 0;
    if (flags)
        *flags = blk->flagByte ? *blk->flagByte : 0;
    // The caller gets the block's own flag array, not a copy, and it can be null. Either output
    // may be left out by passing null.
    if (table)
        *table = blk->byteFlags;
    return blk->addressCount;
}

int CPrmCtrl::getEntryAddress(int block, int entry, unsigned char out[3])
{
    return m_blocks->getEntryAddress(block, entry, out);
}

bool CPrmCtrl::isPartMuted(int part)
{
    return m_blocks->isMute(part);
}

bool CPrmCtrl::isPartSoloed(int part)
{
    return m_blocks->isSolo(part);
}

int CPrmCtrl::getVoiceBankCount() const
{
    return m_voices ? m_voices->bankCount() : 0;
}

bool CPrmCtrl::getVoiceBank(TMBMEM_BANK* out, int bank) const
{
    return m_voices && m_voices->getBank(out, bank);
}

const unsigned char* CPrmCtrl::getInitVoice(int bank) const
{
    return m_voices ? m_voices->getInitVoice(static_cast<short>(bank)) : nullptr;
}

bool CPrmCtrl::initVoice(int bank, int voice)
{
    if (m_voices)
        m_voices->initVoice(static_cast<short>(bank), static_cast<short>(voice));
    return true;
}

void CPrmCtrl::setVoiceName(int bank, int voice, const QString& name)
{
    if (m_voices)
        m_voices->setVoiceName(static_cast<short>(bank), static_cast<short>(voice), name);
}

int CPrmCtrl::storeEditBuffer(int bank, int voice)
{
    return m_voices ? m_voices->storeEditBufferToVoice(static_cast<short>(bank), static_cast<short>(voice)) : 0;
}

int CPrmCtrl::loadVoiceToEditBuffer(int bank, int voice, int allImages)
{
    return m_voices ? m_voices->loadVoiceToEditBuffer(static_cast<short>(bank), static_cast<short>(voice),
                                                      allImages)
                    : 0;
}

int CPrmCtrl::setVoiceData(int bank, const unsigned char* data, int dataLen, int targetBank, int voice)
{
    return m_voices ? m_voices->setVoiceData(static_cast<short>(bank), data, dataLen,
                                             static_cast<short>(targetBank), static_cast<short>(voice))
                    : 0;
}

unsigned char* CPrmCtrl::getVoiceData(int bank, int voice, int* size)
{
    return m_voices ? m_voices->getVoiceData(static_cast<short>(bank), static_cast<short>(voice), size)
                    : nullptr;
}

void CPrmCtrl::moveVoices(int bank, int first, int to, int count)
{
    // A target inside the range being moved is ignored. With first 10 and count 4, targets 10 to
    // 13 do nothing, while 9 and 14 are passed on.
    if (m_voices && to != first && !(to > first && to < first + count))
        m_voices->moveVoices(bank, first, to, count);
}

bool CPrmCtrl::getBulkOutItem(BULKOUTITEM* out, int index) const
{
    return m_bulk && m_bulk->getBulkOutItem(out, index);
}

// Returns 0 when the exact bank and voice are recorded, 1 when only the type is known and the
// first bank of that type is proposed with voice 0, and -1 when nothing is recorded. All three
// outputs are written in each case, so none may be null.
int CPrmCtrl::getEditBufferVoice(short* tmpl, short* bank, short* voice) const
{
    const int recordedBank = m_bulk ? m_bulk->editBufferVoiceBank() : -1;
    const int recordedType = m_bulk ? m_bulk->editBufferVoiceType() : -1;
    // A recorded bank wins over a recorded type, since it identifies the voice exactly.
    if (recordedBank >= 0) {
        *bank = static_cast<short>(recordedBank);
        *voice = static_cast<short>(m_bulk->editBufferVoiceNumber());
        *tmpl = static_cast<short>(m_voices ? m_voices->bankTemplate(recordedBank) : -1);
        return 0;
    }
    if (recordedType < 0) {
        *tmpl = *bank = *voice = 0;
        return -1;
    }
    *tmpl = static_cast<short>(recordedType);
    // Without a voice memory the count is 0, which keeps the loop from using the null pointer. If
    // no bank has the type, the bank returned equals the count, one past the last index.
    const int banks = getVoiceBankCount();
    int b = 0;
    while (b < banks && m_voices->bankTemplate(b) != recordedType)
        ++b;
    *bank = static_cast<short>(b);
    *voice = 0;
    return 1;
}

int CPrmCtrl::getLibHeaderData(int tmpl, int bank, int item, int voice, unsigned char* out, int outSize)
{
    const LIBHDRDATA* found = m_hdr ? m_hdr->findItem(tmpl, item) : nullptr;
    // Text items are refused here; getLibHeaderText reads them.
    if (!out || !found || found->isText())
        return 0;
    const LIBHDRDATA& data = *found;
    if (data.isNumber()) {
        // A number item writes the voice number into its count bytes, at most four.
        const int len = qMin<int>(qMin<int>(data.count, 4), outSize);
        intToBytes(len, voice, out);
        return len > 0 ? 1 : 0;
    }
    unsigned char* stored = nullptr;
    unsigned char paramSize = 0;
    short elementSize = 0;
    // The address must be at least as long as its message set demands, because the conversion
    // below reads that many bytes from it. A parameter larger than the caller's buffer is refused
    // before anything is copied.
    if (!m_voices || data.adrs.size() < m_formats.getAddressLength(data.midi)
        || !m_voices->findVoiceParam(static_cast<short>(bank), static_cast<short>(voice),
                                     reinterpret_cast<const unsigned char*>(data.adrs.constData()),
                                     &stored, &paramSize, &elementSize, 0, data.adrsLen)
        || paramSize > outSize)
        return 0;
    std::memcpy(out, stored, paramSize);
    // The conversion works in place on the copied bytes, so after a result of 0 the buffer must
    // not be used.
    return toEditorValue(data.midi, reinterpret_cast<const unsigned char*>(data.adrs.constData()), out);
}

QString CPrmCtrl::getLibHeaderText(int tmpl, int bank, int item, int voice)
{
    const LIBHDRDATA* found = m_hdr ? m_hdr->findItem(tmpl, item) : nullptr;
    if (!found)
        return QString();
    const LIBHDRDATA& data = *found;
    QString text;
    if (data.isNumber()) {
        unsigned char number[4];
        // At least one and at most four bytes are used, which is the size of the array above.
        const int len = qBound(1, static_cast<int>(data.count), 4);
        intToBytes(len, voice, number);
        // Number texts are taken from the style owner, because a voice map has no display tables
        // of its own.
        m_styleOwner->m_dispStyle->getText(static_cast<short>(data.dispStyle), number, len, &text,
                                           nullptr);
        return text;
    }
    unsigned char* stored = nullptr;
    unsigned char paramSize = 0;
    short elementSize = 0;
    const auto* adrs = reinterpret_cast<const unsigned char*>(data.adrs.constData());
    if (!m_voices || data.adrs.size() < m_formats.getAddressLength(data.midi)
        || !m_voices->findVoiceParam(static_cast<short>(bank), static_cast<short>(voice), adrs,
                                     &stored, &paramSize, &elementSize, 0, data.adrsLen))
        return QString();
    if (data.isText()) {
        // The name's characters, bounded by the stored element and cut at a zero byte.
        int size = 0;
        const unsigned char* voiceStart = m_voices->getVoiceData(static_cast<short>(bank),
                                                                 static_cast<short>(voice), &size);
        // Bytes left from the name's start to the end of the voice. In a voice of 100 bytes with
        // the name at offset 95, a count of 10 is cut to 5.
        const int available = voiceStart ? static_cast<int>(voiceStart + size - stored) : 0;
        const size_t count = static_cast<size_t>(std::max(qMin<int>(data.count, available), 0));
        const void* zero = std::memchr(stored, 0, count);
        const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - stored) : count;
        text = QString::fromLatin1(reinterpret_cast<const char*>(stored), static_cast<qsizetype>(length));
        // Where the terminator is a space, names are padded with blanks, which are not part of the
        // name.
        if (m_blocks->getTerminator() == ' ')
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
        return text;
    }
    // The parameter is looked up once for both the conversion and the display text when the
    // item's message set is the one display texts are read with.
    PRM_INFO info;
    // The stored size is an unsigned char, so 255 bytes hold any parameter.
    unsigned char value[255];
    std::memcpy(value, stored, paramSize);
    if (!m_blocks->getParamInfo(data.midi, adrs, &info) || !toEditorValue(info, value))
        return QString();
    // Display texts are looked up with message set 0. For an item of another set the record is
    // fetched again, after the conversion has used the item's own.
    if ((data.midi == 0 || m_blocks->getParamInfo(0, adrs, &info)) && getValueText(info, value, &text))
        return text;
    int number = bytesToInt(paramSize, value);
    // Without a display text the plain number is shown. For a memory address the template's offset
    // is taken off first: a value of 70 with an offset of 64 reads 6.
    if (m_voices->isMemoryAddress(static_cast<short>(bank), adrs, data.adrsLen))
        number -= m_copyBlk->getMemoryOffsetSize(tmpl);
    return QString::number(number);
}
