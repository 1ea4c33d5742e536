#pragma once
// The notifiers that follow a part's voice for the windows that name it: its program number and
// its bank select (LSB and MSB), each calling one slot of the window at every refresh, also one
// that leaves the values as they were.

class CSimpleNotifier;
class IMemAPI;
class QObject;

class PartVoiceNotifiers {
public:
    PartVoiceNotifiers() = default;
    ~PartVoiceNotifiers();
    PartVoiceNotifiers(const PartVoiceNotifiers&) = delete;
    PartVoiceNotifiers& operator=(const PartVoiceNotifiers&) = delete;

    // New notifiers of `owner` (their parent) for the part, replacing those of an earlier call:
    // two sets would call `slot` twice per change. `slot` takes an int, in Qt's encoded form.
    void follow(IMemAPI* api, QObject* owner, int part, const char* slot);

    // Null until follow was called.
    CSimpleNotifier* program() const { return m_program; }
    CSimpleNotifier* bankLsb() const { return m_bankLsb; }

private:
    void clear();

    CSimpleNotifier* m_program = nullptr;
    CSimpleNotifier* m_bankLsb = nullptr;
    CSimpleNotifier* m_bankMsb = nullptr;
};
