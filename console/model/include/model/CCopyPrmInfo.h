#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "model/PrmAddress.h"

class CMidiFormat;
class CPrmCtrl;

// One bank row: a part's bank select (MSB, LSB) names a bank of the voice library and a rule.
struct BANK_INFO {
    unsigned char msb = 0;
    unsigned char lsb = 0;
    int value = -1;
    QString rule;
};

// One copy rule: pairs of (source in the stored voice, destination in the part), each repeated
// per part with its own step.
struct COPY_PRM_DATA {
    QString name;
    QByteArray sourceStep;
    QByteArray destinationStep;
    QList<PRM_ADDRESS> sources;
    QList<PRM_ADDRESS> destinations;
};

// The copy rules of section "PrmCopyInfo": when a part's program number (its trigger) is
// written, the map copies the rule's voice parameters of the selected stored voice into the part.
class CCopyPrmInfo {
public:
    CCopyPrmInfo() = default;
    CCopyPrmInfo(const CCopyPrmInfo&) = delete;
    CCopyPrmInfo& operator=(const CCopyPrmInfo&) = delete;
    virtual ~CCopyPrmInfo() = default;

    // The rules are read with the map's message templates; the map itself is not needed.
    void setLinks(const CMidiFormat* formats, CPrmCtrl* map);
    // 1 whenever the file could be opened; a broken section leaves no rules.
    int load(const QString& path);

    int findTrigger(int midi, const unsigned char* address, int len) const;
    // The repeat index's addresses; empty when r is out of range.
    QByteArray getBankMsbAddress(int r) const;
    QByteArray getBankLsbAddress(int r) const;
    QByteArray getTriggerAddress(int r) const;
    int repeatCount() const { return static_cast<int>(m_triggers.size()); }
    int repeatMidi() const { return m_repeatMidi; }

    int getBankValue(int msb, int lsb) const;
    int findRule(int msb, int lsb) const;
    int expandRule(int rule, int r, QList<PRM_ADDRESS>* sourceOut,
                   QList<PRM_ADDRESS>* destinationOut) const;
    bool getBankInfo(int index, BANK_INFO* out) const;
    int bankCount() const { return static_cast<int>(m_banks.size()); }

private:
    void discard();

    const CMidiFormat* m_formats = nullptr;
    int m_repeatMidi = 0;
    QList<QByteArray> m_bankMsb;
    QList<QByteArray> m_bankLsb;
    QList<QByteArray> m_triggers;
    QList<BANK_INFO> m_banks;
    QList<COPY_PRM_DATA> m_rules;
};
