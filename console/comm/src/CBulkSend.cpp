#include "comm/CBulk.h"

#include "comm/IBulkImportSource.h"
#include "comm/IBulkMap.h"
#include "model/CMidiCtrl.h"
#include "model/CMidiFormat.h"

#include <QMutexLocker>

#include <utility>

namespace {

constexpr int kParts = 16;

// The addresses a dump row stands for: positions are swept from the last byte to the first;
// where From and To differ, the work address takes every value from the From byte to the To
// byte and keeps the last while earlier positions are swept.
QList<QByteArray> sweep(const BULKADRS& row)
{
    QByteArray work = row.adrs;
    if (row.adrsFrom == row.adrsTo)
        return {work};
    QList<QByteArray> out;
    const int len = static_cast<int>(qMin(work.size(), qMin(row.adrsFrom.size(), row.adrsTo.size())));
    for (int pos = len - 1; pos >= 0; --pos) {
        const int from = static_cast<uint8_t>(row.adrsFrom[pos]);
        const int to = static_cast<uint8_t>(row.adrsTo[pos]);
        if (from >= to)
            continue;
        for (int v = from; v <= to; ++v) {
            work[pos] = static_cast<char>(v);
            out.append(work);
        }
    }
    return out;
}

const uint8_t* bytesOf(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

} // namespace

bool CBulk::sendMultiBulk()
{
    QMutexLocker guard(&queueMutex);
    if (!sendVoiceJob(0, 0, countPartLevels()))
        return false;
    if (state == SendingOther)
        state = SendingMulti;
    return true;
}

void CBulk::queueMessage(std::vector<uint8_t>&& message)
{
    if (!message.empty())
        sendQueue.push_back({static_cast<int32_t>(message.size()), std::move(message)});
}

bool CBulk::queueDump(int midi, const QByteArray& address, const uint8_t* data, int len)
{
    std::vector<uchar> m = CMidiCtrl(owner, 0).buildDump(midi, bytesOf(address), data, len);
    const bool built = !m.empty();
    queueMessage(std::move(m));
    return built;
}

void CBulk::queueParameterChange(int midi, const QByteArray& address, const uint8_t* data, int len, int part)
{
    CMidiCtrl ctrl(owner, 0);
    ctrl.captureNext();
    ctrl.sendParam(midi, bytesOf(address), data, len, part);
    queueMessage(ctrl.takeCaptured());
}

void CBulk::queueEditBuffSel(int index, int overrideValue)
{
    if (index < 0 || index >= editBuffSelList.size())
        return;
    for (const EDITBUFFSEL_DATA& row : editBuffSelList[index].rows) {
        QByteArray data = row.data;
        // A short-message parameter change carries one value byte: the voice number to select.
        const MIDI_FRMT* t = formats ? formats->paramFormat(row.midi) : nullptr;
        if (t && t->midi_type == kShortMessage && overrideValue != -1)
            data = QByteArray(1, static_cast<char>(overrideValue & 0xFF));
        const int part = static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(row.midi)) << 16)
                                          | static_cast<uint16_t>(row.value));
        queueParameterChange(row.midi, row.adrs, bytesOf(data), static_cast<int>(data.size()), part);
    }
}

// Ends a send job. A job that could not build its whole dump sends nothing: a header without
// its footer would leave the device waiting for data that never comes.
int CBulk::finishJob(bool ok)
{
    if (!ok) {
        clearQueue();
        state = Idle;
        sendNext();
        return 0;
    }
    state = SendingOther;
    sendPos = 0;
    sendNext();
    return 1;
}

// The bytes a stored voice holds for the element at `address`, with the element's block; null
// when the block model or the voice lacks it or the voice holds fewer bytes than the dump (the
// whole block) or the parameter change (the parameter) takes.
const uint8_t* CBulk::storedElement(int bank, int voice, int midi, const QByteArray& address, bool duplicates,
                                    bool wholeBlock, BulkParam* param)
{
    int size = 0;
    if (!map->findParam(midi, bytesOf(address), param))
        return nullptr;
    const uint8_t* bytes = map->findVoiceParam(bank, voice, bytesOf(address), duplicates, addressLength(midi), &size);
    return bytes && size >= (wholeBlock ? param->blockSize : param->byteSize) ? bytes : nullptr;
}

// True when the plans kept were made from the map's present layout; a new layout forgets them,
// and a map without a layout stamp has every plan made anew.
bool CBulk::layoutKept()
{
    const MapLayoutStamp stamp = map ? map->layoutStamp() : MapLayoutStamp{};
    if (stamp == planStamp && !(stamp == MapLayoutStamp{}))
        return true;
    forgetPlans();
    planStamp = stamp;
    return false;
}

void CBulk::forgetPlans()
{
    planStamp = {};
    voicePlans.clear();
    plannedPartLevels = -1;
}

// The elements of `rows` in sweep order, each with its block's message set and byte count (the
// whole block for a dump, the parameter for a parameter change); where the map gives the voice's
// bytes in place, also with its place in the voice. False at the first element that is not there
// or holds too few bytes: no voice of the bank can be sent then.
bool CBulk::planElements(const QList<BULKADRS>& rows, bool wholeBlock, int bank, int voice, VoicePlan& plan,
                         std::vector<PlannedElement>* out)
{
    int voiceSize = 0;
    const uint8_t* voiceData = map->voiceBytes(bank, voice, &voiceSize);
    for (const BULKADRS& row : rows) {
        for (const QByteArray& address : sweep(row)) {
            BulkParam param;
            const uint8_t* bytes = storedElement(bank, voice, row.midi, address, true, wholeBlock, &param);
            if (!bytes)
                return false;
            PlannedElement element{address, row.midi, wholeBlock ? param.dumpMidi : param.blockMidi,
                                   wholeBlock ? param.blockSize : param.byteSize, PlannedElement::kLookedUp};
            if (voiceData && plan.voiceSize == voiceSize && bytes >= voiceData && bytes < voiceData + voiceSize)
                element.position = bytes - voiceData;
            else
                plan.voiceSize = -1;
            out->push_back(std::move(element));
        }
    }
    return true;
}

// A plan that was not sendable is kept only where it holds places: found per voice, another
// voice of the bank may hold what this one lacks.
const CBulk::VoicePlan& CBulk::voicePlan(const BULKOUTITEM& item, int bank, int templ, int voice)
{
    const auto same = [&](const VoicePlan& p) { return p.bank == bank && p.templ == templ; };
    if (layoutKept()) {
        for (const VoicePlan& kept : voicePlans)
            if (same(kept) && (kept.sendable || kept.voiceSize >= 0))
                return kept;
    }
    std::erase_if(voicePlans, same);
    VoicePlan& plan = voicePlans.emplace_back();
    plan.bank = bank;
    plan.templ = templ;
    int voiceSize = 0;
    plan.voiceSize = map->voiceBytes(bank, voice, &voiceSize) ? voiceSize : -1;
    plan.sendable = planElements(item.params, true, bank, voice, plan, &plan.dumps)
                    && planElements(item.prmChanges, false, bank, voice, plan, &plan.changes);
    return plan;
}

// The element's bytes in the voice: read in place where the plan holds its place for voices of
// this size, else looked up; null where the voice holds too few.
const uint8_t* CBulk::plannedBytes(const VoicePlan& plan, const PlannedElement& element, int bank, int voice)
{
    int size = 0;
    if (plan.voiceSize >= 0) {
        const uint8_t* voiceData = map->voiceBytes(bank, voice, &size);
        if (voiceData && size == plan.voiceSize)
            return voiceData + element.position;
    }
    const uint8_t* bytes = map->findVoiceParam(bank, voice, bytesOf(element.address), true,
                                               addressLength(element.rowMidi), &size);
    return bytes && size >= element.length ? bytes : nullptr;
}

// The dump carried the parts' levels as stored; after it the device gets each part's level as
// it should sound now (silenced parts at zero), one parameter change per part, paced like the
// dump. Which parts have a level is a matter of the layout: counted once per layout.
int CBulk::countPartLevels()
{
    if (layoutKept() && plannedPartLevels >= 0)
        return plannedPartLevels;
    int count = 0;
    int midi = 0;
    QByteArray address;
    QByteArray bytes;
    for (int part = 0; map && part < kParts; ++part)
        count += map->partLevel(part, &midi, &address, &bytes) ? 1 : 0;
    if (!(planStamp == MapLayoutStamp{}))
        plannedPartLevels = count;
    return count;
}

void CBulk::queuePartLevels()
{
    partLevelsToFollow = 0;
    for (int part = 0; part < kParts; ++part) {
        int midi = 0;
        QByteArray address;
        QByteArray bytes;
        if (map->partLevel(part, &midi, &address, &bytes))
            queueParameterChange(midi, address, bytesOf(bytes), static_cast<int>(bytes.size()), -1);
    }
}

int CBulk::sendVoice(int bank, int voice)
{
    return sendVoiceJob(bank, voice, 0);
}

int CBulk::sendVoiceJob(int bank, int voice, int partLevels)
{
    QMutexLocker guard(&queueMutex);
    if (!map || !owner)
        return 0;
    clearQueue();
    partLevelsToFollow = partLevels;
    const int t = map->bankTemplate(bank);
    if (t < 0 || t >= bulkOutCurrentList.size() || voice < 0 || voice >= map->voiceCount(bank))
        return finishJob(false);
    const BULKOUTITEM& item = bulkOutCurrentList[t];
    const VoicePlan& plan = voicePlan(item, bank, t, voice);
    if (!plan.sendable)
        return finishJob(false);
    queueEditBuffSel(editBuffSelMode == 0 ? t : bank, voice);
    if (item.BulkControlSend && !queueDump(0, item.header.adrs, nullptr, 0))
        return finishJob(false);
    for (const PlannedElement& element : plan.dumps) {
        const uint8_t* bytes = plannedBytes(plan, element, bank, voice);
        if (!bytes || !queueDump(element.midi, element.address, bytes, element.length))
            return finishJob(false);
    }
    if (item.BulkControlSend && !queueDump(0, item.hooter.adrs, nullptr, 0))
        return finishJob(false);
    for (const PlannedElement& element : plan.changes) {
        const uint8_t* bytes = plannedBytes(plan, element, bank, voice);
        if (!bytes)
            return finishJob(false);
        queueParameterChange(element.midi, element.address, bytes, element.length, -1);
    }
    return finishJob(true);
}

int CBulk::sendEditBufferVoice(int listIndex, bool secondImage, int altIndex)
{
    QMutexLocker guard(&queueMutex);
    if (!map || !owner)
        return 0;
    clearQueue();
    segmentEnds.clear();
    if (listIndex < 0 || listIndex >= bulkOutCurrentList.size())
        return finishJob(false);
    const BULKOUTITEM& item = bulkOutCurrentList[listIndex];
    editVoiceType = listIndex;
    queueEditBuffSel(editBuffSelMode == 0 ? listIndex : altIndex, editVoiceNumber);
    if (item.BulkControlSend && !queueDump(0, item.header.adrs, nullptr, 0))
        return finishJob(false);
    for (const BULKADRS& row : item.params) {
        const bool ranged = row.adrsFrom != row.adrsTo;
        for (const QByteArray& address : sweep(row)) {
            BulkParam param;
            if (!map->findParam(row.midi, bytesOf(address), &param))
                return finishJob(false);
            const uint8_t* image = secondImage ? param.thirdImage : param.currentImage;
            const int at = param.offset + (ranged ? param.elementIndex * param.stride : 0);
            if (!image || at < 0 || at + param.blockSize > param.imageSize
                || !queueDump(param.dumpMidi, address, image + at, param.blockSize))
                return finishJob(false);
        }
    }
    if (item.BulkControlSend && !queueDump(0, item.hooter.adrs, nullptr, 0))
        return finishJob(false);
    return finishJob(true);
}

int CBulk::sendImportVoice(void* libraryFile, int bank, int voice)
{
    QMutexLocker guard(&queueMutex);
    auto* file = static_cast<IBulkImportSource*>(libraryFile);
    if (!map || !owner || !file)
        return 0;
    clearQueue();
    segmentEnds.clear();
    int listNo = 0;
    int voiceSize = 0;
    const uint8_t* bytes = file->getVoiceData(bank, voice, &listNo, &voiceSize);
    const int t = map->bankTemplate(bank);
    if (!bytes || voiceSize <= 0 || t < 0 || t >= bulkOutCurrentList.size())
        return finishJob(false);
    const BULKOUTITEM& item = bulkOutCurrentList[t];
    queueEditBuffSel(editBuffSelMode == 0 ? t : bank, -1);
    if (addressLength(item.header.midi) == 0)
        return finishJob(false);
    if (item.BulkControlSend && !queueDump(0, item.header.adrs, nullptr, 0))
        return finishJob(false);
    const int count = map->templateAddressCount(listNo);
    // The file lays the voice out block by block; every block must lie inside the bytes it has.
    qsizetype position = 0;
    for (int g = 0; g < count; ++g) {
        QByteArray address;
        int midi = 0;
        BulkParam param;
        if (!file->getAdrs(listNo, g, &address, &midi) || address.size() != addressLength(midi))
            return finishJob(false);
        map->mapDuplicateAddress(midi, reinterpret_cast<uint8_t*>(address.data()), static_cast<int>(address.size()), true);
        if (!map->findParam(midi, bytesOf(address), &param))
            return finishJob(false);
        const qsizetype start = position + param.offset;
        if (param.offset < 0 || start + param.blockSize > voiceSize)
            return finishJob(false);
        // The file's bytes go into a system-exclusive dump as they are: a byte of 80 or above
        // would end or break the message on the wire, so such a voice is broken and not sent.
        if (!allDataBytes(bytes + start, param.blockSize)
            || !queueDump(param.blockMidi, address, bytes + start, param.blockSize))
            return finishJob(false);
        position = start + param.blockSize;
    }
    if (item.BulkControlSend && !queueDump(0, item.hooter.adrs, nullptr, 0))
        return finishJob(false);
    return finishJob(true);
}

int CBulk::sendUserVoiceBulk(int bank)
{
    QMutexLocker guard(&queueMutex);
    if (!map || !owner || bank < 0 || bank >= bulkOutList.size())
        return 0;
    if (!multipleMode)
        clearQueue();
    if (!multipleMode && bank < multipleHeaders.size() && !multipleHeaders[bank].adrs.isEmpty())
        queueDump(0, multipleHeaders[bank].adrs, nullptr, 0);
    for (char itemIndex : bulkOutList[bank].items) {
        const BULKOUTITEM& item = bulkOutItemList[static_cast<uint8_t>(itemIndex)];
        QByteArray header = item.header.adrs;
        QByteArray footer = item.hooter.adrs;
        const int len = static_cast<int>(header.size());
        if (len == 0 || footer.size() != len)
            continue;
        // One pass per value of the header's ranged positions; each names the next voice.
        QList<QPair<int, int>> steps;
        if (item.header.adrsFrom == item.header.adrsTo) {
            steps.append({len - 1, static_cast<uint8_t>(item.header.adrsFrom[len - 1])});
        } else {
            for (int pos = len - 1; pos >= 0; --pos) {
                const int from = static_cast<uint8_t>(item.header.adrsFrom[pos]);
                const int to = static_cast<uint8_t>(item.header.adrsTo[pos]);
                for (int v = from; from < to && v <= to; ++v)
                    steps.append({pos, v});
            }
        }
        int voice = 0;
        for (const auto& [pos, v] : steps) {
            header[pos] = static_cast<char>(v);
            footer[pos] = static_cast<char>(v);
            if (item.BulkControlSend)
                queueDump(0, header, nullptr, 0);
            for (const BULKADRS& row : item.params) {
                for (const QByteArray& address : sweep(row)) {
                    BulkParam param;
                    if (const uint8_t* bytes = storedElement(item.LibCateNo, voice, row.midi, address, false, true, &param))
                        queueDump(param.dumpMidi, address, bytes, param.blockSize);
                }
            }
            if (item.BulkControlSend)
                queueDump(0, footer, nullptr, 0);
            ++voice;
        }
    }
    if (multipleMode) {
        segmentEnds.append(static_cast<int32_t>(sendQueue.size()));
        return static_cast<int>(sendQueue.size());
    }
    if (bank < multipleFooters.size() && !multipleFooters[bank].adrs.isEmpty())
        queueDump(0, multipleFooters[bank].adrs, nullptr, 0);
    state = SendingOther;
    sendPos = 0;
    segmentEnds.clear();
    return sendNext();
}

void CBulk::sendMultipleHeader()
{
    QMutexLocker guard(&queueMutex);
    clearQueue();
    segmentEnds.clear();
    multipleMode = true;
    if (map && !multipleHeaders.isEmpty() && !multipleHeaders[0].adrs.isEmpty())
        queueDump(0, multipleHeaders[0].adrs, nullptr, 0);
}

void CBulk::sendMultipleFooter()
{
    QMutexLocker guard(&queueMutex);
    if (map && !multipleFooters.isEmpty() && !multipleFooters[0].adrs.isEmpty())
        queueDump(0, multipleFooters[0].adrs, nullptr, 0);
    multipleMode = false;
    state = SendingOther;
    sendPos = 0;
    sendNext();
}

bool CBulk::sendNext()
{
    // The pacing path runs on its own thread while a job may still be filling the queue.
    QMutexLocker guard(&queueMutex);
    if (!map || !owner)
        return false;
    if (state == SendingMulti && sendPos >= static_cast<int>(sendQueue.size())) {
        queuePartLevels();
        state = SendingOther;
    }
    const int n = static_cast<int>(sendQueue.size());
    if ((state == SendingMulti || state == SendingOther) && sendPos < n) {
        const MidiMessage& m = sendQueue[sendPos];
        CMidiCtrl(owner, 0).send(m.bytes.data(), m.len);
        ++sendPos;
        int percent = 100;
        int segment = 0;
        if (multipleMode && !segmentEnds.isEmpty()) {
            if (sendPos >= n)
                return true;
            int f = 0;
            while (f < segmentEnds.size() && segmentEnds[f] <= sendPos)
                ++f;
            if (f == segmentEnds.size())
                return true;
            const int start = f > 0 ? segmentEnds[f - 1] : 0;
            percent = static_cast<int>(double(sendPos - start) / double(segmentEnds[f] - start) * 100.0);
            segment = f;
        } else {
            percent = static_cast<int>(double(sendPos) / double(n + partLevelsToFollow) * 100.0);
        }
        if (percent < 100) {
            sendPercent = percent;
            emit bulkSendProgressChanged(percent, segment);
        }
        return true;
    }
    clearQueue();
    if (state == SendingMulti || state == SendingOther) {
        state = Idle;
        sendPercent = 100;
        emit bulkSendProgressChanged(100, static_cast<int>(segmentEnds.size()));
    } else {
        sendPercent = 0;
        emit bulkSendProgressChanged(0, 0);
    }
    return false;
}

int CBulk::sendProgress()
{
    QMutexLocker guard(&queueMutex);
    return sendPercent;
}

void CBulk::clearQueue()
{
    QMutexLocker guard(&queueMutex);
    sendQueue.clear();
    sendPos = 0;
    partLevelsToFollow = 0;
}

void CBulk::stop()
{
    QMutexLocker guard(&queueMutex);
    state = Idle;
    clearQueue();
    disconnect();
    multipleMode = false;
}
