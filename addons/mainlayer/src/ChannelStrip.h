#pragma once
// One part of the multi on the Part Mixer: volume fader, pan, chorus and reverb sends, three EQ
// gains, solo, mute and insertion switches, the part's voice name and category, its number and a
// detail button. The controls carry named addresses relative to the index the strip is bound with
// (its part); three notifiers follow the part's program number and bank select for the labels.

#include "StripForm.h"
#include "addons/PartVoiceNotifiers.h"
#include "widgets/CHotspotLabel.h"

#include <QPointer>

class CDial;
class CFader;
class COnOffButton;
class CPixmapSwitcher;
class QFrame;
class QLabel;

class ChannelStrip : public StripForm {
    Q_OBJECT

public:
    // Without a name the strip is named after its class.
    explicit ChannelStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~ChannelStrip() override;

    void setPartIndex(int index) { m_partIndex = index; }
    int partIndex() const { return m_partIndex; }

    CPixmapSwitcher* voiceBackground() const { return m_voiceBackground; }
    CHotspotLabel* voiceNameLabel() const { return m_voiceName; }
    CHotspotLabel* bankNameLabel() const { return m_bankName; }
    QLabel* partNumberLabel() const { return m_partNumber; }

public slots:
    virtual void openDetail();
    // Makes the three voice notifiers for the part (replacing those of an earlier call) and fills
    // the labels.
    virtual void connectMemAPI(IMemAPI* memapiVal);
    // Shows the voice name of the part's program and its category.
    virtual void voicesChanged(int valueIgnored);
    virtual void openVoice();

signals:
    void openPartDetail(int part);
    void openVoiceDialog(int part);

protected slots:
    // Texts and named addresses, through the translation of the class's context.
    virtual void languageChange();

private:
    QFrame* m_wholeStrip = nullptr;
    CPixmapSwitcher* m_voiceBackground = nullptr;
    // Moved out of the strip by the mixer, so it may go before the strip does.
    QPointer<CHotspotLabel> m_voiceName;
    CHotspotLabel* m_bankName = nullptr;
    QLabel* m_partNumber = nullptr;
    COnOffButton* m_detailButton = nullptr;
    CFader* m_fader = nullptr;
    CDial* m_pan = nullptr;
    COnOffButton* m_solo = nullptr;
    COnOffButton* m_mute = nullptr;
    CDial* m_chorusSend = nullptr;
    CDial* m_reverbSend = nullptr;
    COnOffButton* m_insertion = nullptr;
    CDial* m_eqMid = nullptr;
    CDial* m_eqHigh = nullptr;
    CDial* m_eqLow = nullptr;

    PartVoiceNotifiers m_voiceNotifiers;
    int m_partIndex = 0;
};
