// Parameter access and the binding of controls. Every slot takes (hi, lo, mid) and hands the
// memory (hi, mid, lo).

#include "CalyxIMemAPI.h"

#include "CalyxIMemAPIQObject.h"

#include "memapi/ProxyTree.h"
#include "memapi/TMemProxy.h"
#include "model/CSynthMemory.h"

#include <QObject>
#include <QWidget>

#include <mutex>

namespace {

void clear(LONG* err)
{
    if (err)
        *err = 0;
}

// A part's bank select MSB, LSB and program number are written and sent even when unchanged: the
// device may have been switched to another voice by hand.
bool alwaysWritten(short hi, short lo)
{
    return hi == 0x37 && lo <= 2;
}

// The fixed entry when the first one is fixed, else the one that covers the index (or one whose
// lo is relative to the index alone).
const MAPI_AddressEntry* chooseEntry(const MAPI_AddressList& list, LONG index)
{
    if (list.count <= 0 || !list.entries)
        return nullptr;
    const MAPI_AddressEntry& first = list.entries[0];
    if (first.mid >= -1 && first.lo >= 0)
        return &first;
    for (int i = 0; i < list.count; ++i) {
        const MAPI_AddressEntry& entry = list.entries[i];
        if ((entry.first <= index && index < entry.first + entry.count) || entry.lo < -1000)
            return &entry;
    }
    return nullptr;
}

// FE and FD count from the entry's first index; "@" and "#" lo values add the index.
void resolveForIndex(MAPI_AddressEntry* address, LONG index)
{
    if (address->mid == -3)
        address->mid = static_cast<std::int16_t>(index - address->first + 1);
    else if (address->mid == -2)
        address->mid = static_cast<std::int16_t>(index - address->first);
    if (address->lo < 0) {
        int lo = ~address->lo;
        if (lo > 999)
            lo -= 1000;
        address->lo = static_cast<std::int16_t>(lo + index);
    }
}

} // namespace

LONG CalyxIMemAPI::MAPI_getValue(short hi, short lo, short mid, LONG, LONG* err)
{
    clear(err);
    std::lock_guard<MemoryLock> guard(memoryLock());
    return m_memory ? m_memory->getValue(hi, mid, lo) : 0;
}

LONG CalyxIMemAPI::MAPI_minValue(short hi, short lo, short mid, LONG* err)
{
    clear(err);
    std::lock_guard<MemoryLock> guard(memoryLock());
    return m_memory ? m_memory->getMinValue(hi, mid, lo) : 0;
}

LONG CalyxIMemAPI::MAPI_maxValue(short hi, short lo, short mid, LONG* err)
{
    clear(err);
    std::lock_guard<MemoryLock> guard(memoryLock());
    return m_memory ? m_memory->getMaxValue(hi, mid, lo) : 0;
}

// Without a memory nothing is written, so nothing is marked modified either.
HRESULT CalyxIMemAPI::MAPI_setValue(short hi, short lo, short mid, LONG value, LONG flags, LONG)
{
    const LONG serverFlag = MAPI_serverFlag(nullptr);
    std::lock_guard<MemoryLock> guard(memoryLock());
    if (!m_memory)
        return E_FAIL;
    if (value == MAPI_getValue(hi, lo, mid, 0, nullptr) && !alwaysWritten(hi, lo))
        return S_OK;
    if (m_facade)
        m_facade->DSL_setDocumentDirty(true);
    const HRESULT result = m_memory->setValue(hi, mid, lo, value, flags & ~serverFlag) ? S_OK : E_FAIL;
    if (m_facade)
        m_facade->dirty(true);
    if (MAPI_blocked())
        alertAddress(hi, lo, mid);
    return result;
}

HRESULT CalyxIMemAPI::MAPI_parameterFlags(short hi, short lo, short mid, bool* shown, bool* second)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    bool first = true;
    bool state = true;
    HRESULT result = E_FAIL;
    if (m_memory && m_memory->getParamFlags(hi, mid, lo, &first, &state)) {
        state = !state;
        result = S_OK;
    }
    if (shown)
        *shown = first;
    if (second)
        *second = state;
    return result;
}

LONG CalyxIMemAPI::MAPI_displayText(short mid, LONG kind, QString* text, void*, LONG value, LONG, short hi, short lo)
{
    if (!text)
        return 0;
    std::lock_guard<MemoryLock> guard(memoryLock());
    text->clear();
    if (!m_memory) {
        if (kind < 1 || kind > 7)
            *text = QString::number(value);
        return 0;
    }
    switch (kind) {
    case 1: m_memory->getParamName(hi, mid, lo, text); break;
    case 2: m_memory->partVoiceText(mid, value, text); break;
    case 3: m_memory->bulkRequestName(value, text); break;
    case 4: m_memory->bulkOutName(value, text); break;
    case 5: m_memory->partBankName(mid, text); break;
    case 6: m_memory->partVoiceName(mid, value, text); break;
    case 7: m_memory->voiceText(mid, value, lo, hi, text); break;
    default:
        if (!m_memory->getValueText(hi, mid, lo, text, value))
            *text = QString::number(value);
        break;
    }
    return 0;
}

HRESULT CalyxIMemAPI::MAPI_connectProxy(TMemProxy* proxy, LONG index)
{
    if (!proxy || index < 0)
        return E_FAIL;
    std::lock_guard<MemoryLock> guard(memoryLock());
    const bool wasConnected = proxy->isConnected();
    proxy->setMemAPI(this);
    if (wasConnected)
        proxy->disconnectMemAPI();
    MAPI_AddressList& list = proxy->addressList();
    if (list.count == 0 && m_memory && !proxy->namedAddress().isEmpty())
        MAPI_parseNamedAddress(&list, proxy->namedAddress());
    const MAPI_AddressEntry* chosen = chooseEntry(list, index);
    if (chosen)
        proxy->currentAddress() = *chosen;
    resolveForIndex(&proxy->currentAddress(), index);
    if (chosen)
        proxy->setConnected(true);
    proxy->applyConnection(index);
    return S_OK;
}

// Three passes over the controls, children before their parent: block their signals, bind them,
// then unblock and refresh them, so that no control writes back a value while the tree is being
// rebound. The facade's signals stay blocked while the controls are bound.
LONG CalyxIMemAPI::MAPI_connectWidget(QWidget* root, LONG index)
{
    if (MAPI_closingDown(false) == S_OK)
        return 0;
    std::lock_guard<MemoryLock> guard(memoryLock());
    const auto eachControl = [this, root](const auto& act) {
        forEachProxy(root, [this, &act](TMemProxyBasic* basic) {
            auto* proxy = dynamic_cast<TMemProxy*>(basic);
            if (!proxy || MAPI_closingDown(false) == S_OK)
                return;
            proxy->enterServer();
            act(proxy);
            proxy->leaveServer();
        });
    };
    const auto blockControl = [](TMemProxy* proxy, bool block) {
        if (auto* object = dynamic_cast<QObject*>(proxy))
            object->blockSignals(block);
    };
    const bool facadeBlocked = m_facade && m_facade->blockSignals(true);
    eachControl([&](TMemProxy* proxy) { blockControl(proxy, true); });
    eachControl([&](TMemProxy* proxy) { MAPI_connectProxy(proxy, index); });
    if (m_facade)
        m_facade->blockSignals(facadeBlocked);
    eachControl([&](TMemProxy* proxy) {
        blockControl(proxy, false);
        proxy->process(nullptr, 0, 1);
    });
    return 0;
}
