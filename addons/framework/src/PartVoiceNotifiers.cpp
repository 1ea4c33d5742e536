/*
 * Keeps three notifiers, for a part's program number and the two halves of its bank select, which
 * all report to one slot of the owner. follow() drops the previous three before it makes new ones,
 * so changing the part leaves no binding to the old one.
 */
#include "addons/PartVoiceNotifiers.h"

#include "memapi/CSimpleNotifier.h"

namespace {

CSimpleNotifier* makeNotifier(IMemAPI* api, QObject* owner, int part, const char* namedAddress, const char* slot)
{
    auto* notifier = new CSimpleNotifier(owner, nullptr);
    CSimpleNotifier::Create(api, owner, QString::fromLatin1(namedAddress), part, slot, notifier, nullptr);
    notifier->setAlwaysUpdate(true);
    return notifier;
}

} // namespace

PartVoiceNotifiers::~PartVoiceNotifiers()
{
    clear();
}

void PartVoiceNotifiers::follow(IMemAPI* api, QObject* owner, int part, const char* slot)
{
    clear();
    m_program = makeNotifier(api, owner, part, "FEkMixPart/kPartPrgNo", slot);
    m_bankLsb = makeNotifier(api, owner, part, "FEkMixPart/kPartBankSelLSB", slot);
    m_bankMsb = makeNotifier(api, owner, part, "FEkMixPart/kPartBankSelMSB", slot);
}

void PartVoiceNotifiers::clear()
{
    // Nulling the pointers lets clear() run again, from follow() or the destructor, without
    // deleting twice.
    for (CSimpleNotifier** notifier : {&m_program, &m_bankLsb, &m_bankMsb}) {
        delete *notifier;
        *notifier = nullptr;
    }
}
