/*
 * Builds one mixer strip from pictures and fixed coordinates, gives its controls named addresses,
 * and keeps the voice and category labels in step with the part's program and bank. The
 * constructor makes the controls, then sets texts and addresses, then wires the clicks, which
 * leave the strip as signals carrying the part index. The labels have no address of their own:
 * notifiers call voicesChanged, which asks the memory API for the texts. The owner therefore has
 * to call setPartIndex before connectMemAPI, which binds the notifiers to that index.
 */
#include "ChannelStrip.h"

#include "StripLook.h"

#include "addons/BackgroundPicture.h"
#include "interfaces/ICalyxVoiceData.h"
#include "memapi/CSimpleNotifier.h"
#include "utilities/PixmapTools.h"
#include "widgets/CDial.h"
#include "widgets/CFader.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSwitcher.h"

#include <QFrame>
#include <QLabel>
#include <QMetaObject>

namespace {

const QString kStripPicture = QStringLiteral("calyx_ChannelStrip.png");

// Display-text kind of a part's voice name for a program number.
constexpr LONG kPartVoiceName = 6;

// Makes a clickable label that can also be reached with Tab. It shows light cyan on black and
// swaps its colours while it has the focus, so the keyboard user sees where he is.
CHotspotLabel* makeNameLabel(QWidget* parent, const char* name, const QRect& geometry, const QRect& hotSpot)
{
    auto* label = new CHotspotLabel(parent, QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setFont(StripLook::labelFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(85, 255, 255));
    palette.setColor(QPalette::Window, StripLook::kBlack);
    label->setPalette(palette);
    // Without this Qt would not paint the palette's Window colour, and the strip's picture would
    // show behind the text.
    label->setAutoFillBackground(true);
    label->setLineWidth(0);
    // Voice names are data, so a name with markup characters must not be taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setFocusColor(StripLook::kFocus);
    label->setInverseColorOnFocus(true);
    label->setHotSpot(hotSpot);
    return label;
}

} // namespace

ChannelStrip::ChannelStrip(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : StripForm(parent, name, "ChannelStrip", flags)
{
    resize(QSize(120, 501).expandedTo(minimumSizeHint()));

    m_wholeStrip = new QFrame(this);
    m_wholeStrip->setObjectName(QStringLiteral("wholeStrip"));
    m_wholeStrip->setGeometry(0, 0, 43, 501);
    setBackgroundPicture(m_wholeStrip, kStripPicture);
    m_wholeStrip->setFrameShape(QFrame::NoFrame);
    m_wholeStrip->setFrameShadow(QFrame::Plain);
    m_wholeStrip->setLineWidth(0);

    m_voiceBackground = new CPixmapSwitcher(m_wholeStrip, QStringLiteral("ChannelVoiceBackGround"));
    m_voiceBackground->setGeometry(1, 1, 43, 70);
    setBackgroundPicture(m_voiceBackground, kStripPicture);
    m_voiceBackground->setLineWidth(0);
    m_voiceBackground->setMargin(0);
    // The picture holds three headers side by side in one file; the mixer picks one by an index
    // from 0 to 2.
    m_voiceBackground->setCombinedImage(NS_Utilities::loadPixmap(QStringLiteral("calyx_ChannelHeaders.png")), 3);

    // At 72 pixels the label is wider than the 43 of its parent, which would clip it; the mixer
    // later moves it to its own frame.
    m_voiceName = makeNameLabel(m_voiceBackground, "ChVoiceName", {0, 38, 72, 11}, {0, 0, 72, 13});
    m_bankName = makeNameLabel(m_voiceBackground, "ChBankName", {5, 22, 31, 11}, {0, 0, 31, 11});

    m_partNumber = new QLabel(m_voiceBackground);
    m_partNumber->setObjectName(QStringLiteral("ChPartNumber"));
    m_partNumber->setGeometry(7, 4, 31, 11);
    m_partNumber->setFont(StripLook::labelFont());
    QPalette numberPalette = m_partNumber->palette();
    numberPalette.setColor(QPalette::WindowText, QColor(255, 85, 0));
    numberPalette.setColor(QPalette::Window, StripLook::kBlack);
    m_partNumber->setPalette(numberPalette);
    m_partNumber->setLineWidth(0);
    m_partNumber->setTextFormat(Qt::PlainText);
    m_partNumber->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    m_detailButton = new COnOffButton(m_wholeStrip, QStringLiteral("DetailButton"));
    StripLook::setupSwitch(m_detailButton, {6, 486, 31, 10}, QStringLiteral("calyx_Detail.png"), 6, false,
                           StripLook::kFocus);

    m_fader = new CFader(m_wholeStrip, QStringLiteral("ChannelFader"));
    StripLook::setupFader(m_fader, {13, 350, 20, 132}, QStringLiteral("calyx_SliderKnob.png"));

    m_pan = new CDial(m_wholeStrip, QStringLiteral("ChPan"));
    StripLook::setupDial(m_pan, {3, 306, 36, 36}, QStringLiteral("calyx_knob2states.png"));

    m_solo = new COnOffButton(m_wholeStrip, QStringLiteral("SoloButton"));
    StripLook::setupSwitch(m_solo, {6, 293, 31, 10}, QStringLiteral("calyx_SoloBtn.png"), 6, true, StripLook::kBlack);
    m_mute = new COnOffButton(m_wholeStrip, QStringLiteral("MuteButton"));
    StripLook::setupSwitch(m_mute, {6, 280, 31, 10}, QStringLiteral("calyx_MuteBtn.png"), 6, true, StripLook::kBlack);

    m_chorusSend = new CDial(m_wholeStrip, QStringLiteral("ChEffCho"));
    StripLook::setupDial(m_chorusSend, {8, 237, 26, 26});
    m_reverbSend = new CDial(m_wholeStrip, QStringLiteral("ChEffRev"));
    StripLook::setupDial(m_reverbSend, {8, 206, 26, 26});

    m_insertion = new COnOffButton(m_wholeStrip, QStringLiteral("InsertionButton"));
    StripLook::setupSwitch(m_insertion, {6, 192, 31, 10}, QStringLiteral("calyx_INS_EF.png"), 5, true,
                           StripLook::kBlack);

    m_eqMid = new CDial(m_wholeStrip, QStringLiteral("ChEqMid"));
    StripLook::setupDial(m_eqMid, {8, 120, 26, 26});
    m_eqHigh = new CDial(m_wholeStrip, QStringLiteral("ChEqHi"));
    StripLook::setupDial(m_eqHigh, {8, 89, 26, 26});
    m_eqHigh->setPageStep(10);
    m_eqHigh->setTableId(0);
    m_eqLow = new CDial(m_wholeStrip, QStringLiteral("ChEqLow"));
    StripLook::setupDial(m_eqLow, {8, 151, 26, 26});

    // Comes after the last control is made, since it uses them without a check. A virtual call in
    // a constructor runs this class's version, so ChannelStripEx gets its texts and addresses here
    // although its own override is empty.
    languageChange();

    connect(m_detailButton, &COnOffButton::clicked, this, &ChannelStrip::openDetail);
    connect(m_bankName, &CHotspotLabel::hotspotClicked, this, &ChannelStrip::openVoice);
    connect(m_voiceName, &CHotspotLabel::hotspotClicked, this, &ChannelStrip::openVoice);

    // Tab goes down the strip as it is seen, from the bank name at the top to the detail button at
    // the bottom; the order of creation above is a different one.
    chainTabOrder({m_bankName, m_voiceName, m_eqHigh, m_eqMid, m_eqLow, m_insertion, m_reverbSend, m_chorusSend,
                   m_mute, m_solo, m_pan, m_fader, m_detailButton});
}

ChannelStrip::~ChannelStrip() = default;

// The index counts from 0; the receiver turns it into an action number.
void ChannelStrip::openDetail()
{
    emit openPartDetail(m_partIndex);
}

void ChannelStrip::openVoice()
{
    emit openVoiceDialog(m_partIndex);
}

// With a null API the labels keep their texts. Otherwise the notifiers are bound to the part index
// as it is at this moment, so a later setPartIndex does not move them. The direct call at the end
// fills the labels at once, without waiting for a first change; its argument is ignored.
void ChannelStrip::connectMemAPI(IMemAPI* memapiVal)
{
    setStoredMemAPI(memapiVal);
    if (!memapi())
        return;
    m_voiceNotifiers.follow(memapi(), this, m_partIndex, SLOT(voicesChanged(int)));
    voicesChanged(0);
}

// Reads the program and the bank afresh from the notifiers and ignores the value passed in, so one
// slot can serve different notifiers. It leaves early, with the labels untouched, when the API or
// a notifier it reads is absent.
void ChannelStrip::voicesChanged(int)
{
    const CSimpleNotifier* programNotifier = m_voiceNotifiers.program();
    const CSimpleNotifier* bankLsbNotifier = m_voiceNotifiers.bankLsb();
    if (!memapi() || !programNotifier || !bankLsbNotifier)
        return;
    const int program = programNotifier->getValue();
    const MAPI_AddressEntry& at = programNotifier->currentAddress();
    QString text;
    memapi()->MAPI_displayText(at.mid, kPartVoiceName, &text, nullptr, program, 0, at.hi, at.lo);
    if (m_voiceName)
        m_voiceName->setText(text);

    // The category comes from the voice library of the part's bank table, which the core's
    // published object knows; without it the category stays as it is.
    QObject* published = memapi()->MAPI_qself();
    // A cross-cast from QObject to an interface the object may also implement. A null object gives
    // null as well, so the call below is not reached without a target.
    auto* voiceData = dynamic_cast<ICalyxVoiceData*>(published);
    int bank = 0;
    // Looked up by name at run time: invokeMethod returns false when the object has no such
    // method. The direct connection makes the call synchronous, so the bank is filled in when it
    // returns.
    if (!voiceData
        || !QMetaObject::invokeMethod(published, "bankTableID", Qt::DirectConnection, Q_RETURN_ARG(int, bank),
                                      Q_ARG(int, bankLsbNotifier->currentAddress().mid)))
        return;
    QString category;
    voiceData->voiceNameCategory(static_cast<short>(bank), static_cast<short>(program), category);
    m_bankName->setText(category);
}

// Blanks both names, which stay empty until voicesChanged runs again. The number is a placeholder
// that the mixer overwrites for its strips.
void ChannelStrip::languageChange()
{
    setWindowTitle(classText("ChannelStrip"));
    if (m_voiceName)
        m_voiceName->setText(QString());
    m_bankName->setText(QString());
    m_partNumber->setText(classText("Part1"));
    for (COnOffButton* button : {m_detailButton, m_solo, m_mute, m_insertion})
        button->setText(QString());
    // The same names serve every strip; the index given when the strip is bound selects the part.
    // The detail button is left out because it opens a window and holds no value.
    setNamedAddresses({
        {m_fader, "FEkMixPart/kPartVolume"},
        {m_pan, "FEkMixPart/kPartPan"},
        {m_solo, "FEkEditorSwitches/kPartSolo"},
        {m_mute, "FEkEditorSwitches/kPartMute"},
        {m_chorusSend, "FEkMixPart/kPartChoSend"},
        {m_reverbSend, "FEkMixPart/kPartRevSend"},
        {m_insertion, "FEkEditorSwitches/kPartInsert"},
        {m_eqMid, "FEkMixPart/kPartEQMidGain"},
        {m_eqHigh, "FEkMixPart/kPartEQHiGain"},
        {m_eqLow, "FEkMixPart/kPartEQLoGain"},
    });
}
