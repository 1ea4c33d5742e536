/*
 * Builds the master strip's controls at fixed places on one background frame, binds them by named
 * address and fills the selectors from the core. The constructor creates every control before
 * languageChange() hands out texts and addresses. setMemAPI() stores the API that
 * initComboBoxesFromMemAPI() and valueTexts() read afterwards, so the API must be set before the
 * selectors are filled; without one the fill returns at once. A click on the detail button leaves
 * the strip as the openMasterDetail signal.
 */
#include "MasterStrip.h"

#include "StripLook.h"

#include "addons/BackgroundPicture.h"
#include "interfaces/ICalyxVoiceData.h"
#include "widgets/CDial.h"
#include "widgets/CFader.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CPullDownMenu.h"

#include <QFrame>

namespace {

// The master EQ knobs keep the focus policy a dial comes with.
CDial* makeEqDial(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* dial = new CDial(parent, QString::fromLatin1(name));
    // setupDial() goes through setupControl(), which sets Qt::StrongFocus, so the dial's own
    // policy is read before that call and put back after it.
    const Qt::FocusPolicy policy = dial->focusPolicy();
    StripLook::setupDial(dial, geometry);
    dial->setFocusPolicy(policy);
    dial->setTableId(0);
    return dial;
}

} // namespace

MasterStrip::MasterStrip(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : StripForm(parent, name, "MasterStrip", flags)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(84, 27);
    resize(QSize(120, 428).expandedTo(minimumSizeHint()));

    m_background = new QFrame(this);
    m_background->setObjectName(QStringLiteral("BackGround"));
    m_background->setGeometry(0, 0, 91, 428);
    m_background->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_background->setMinimumSize(91, 428);
    m_background->setMaximumSize(32767, 32767);
    setBackgroundPicture(m_background, QStringLiteral("calyx_MasterStrip.png"));
    m_background->setFrameShape(QFrame::StyledPanel);
    m_background->setFrameShadow(QFrame::Raised);
    m_background->setLineWidth(0);

    m_detailButton = new COnOffButton(m_background, QStringLiteral("DetailButton"));
    StripLook::setupSwitch(m_detailButton, {51, 413, 31, 10}, QStringLiteral("calyx_Detail.png"), 6, false,
                           StripLook::kFocus);
    m_eqHighMid = makeEqDial(m_background, "MasterEqHiMidDial", {31, 47, 26, 26});
    m_eqHigh = makeEqDial(m_background, "MasterEqHiDial", {31, 16, 26, 26});
    m_effectSwitch = new COnOffButton(m_background, QStringLiteral("MasterEffectButton"));
    StripLook::setupSwitch(m_effectSwitch, {29, 245, 31, 10}, QStringLiteral("calyx_OFF_CLX.png"), 5, true,
                           StripLook::kBlack);
    m_fader = new CFader(m_background, QStringLiteral("MasterFader"));
    StripLook::setupFader(m_fader, {37, 276, 20, 132}, QStringLiteral("calyx_MasterSliderKnob.png"));
    m_effectType = new CPopup(m_background, QStringLiteral("ChorusType_2"));
    StripLook::setupPopup(m_effectType, {9, 208, 71, 11}, 1);
    m_chorusType = new CPopup(m_background, QStringLiteral("ChorusType"));
    StripLook::setupPopup(m_chorusType, {9, 173, 71, 11}, 2);
    m_reverbType = new CPopup(m_background, QStringLiteral("ReverbType"));
    StripLook::setupPopup(m_reverbType, {9, 149, 71, 11}, 1);
    m_eqLow = makeEqDial(m_background, "MasterEqLowDial", {31, 109, 26, 26});
    m_eqLowMid = makeEqDial(m_background, "MasterEqLowMidDial", {31, 78, 26, 26});

    // A virtual call from a constructor runs this class's version, so the texts and addresses are
    // set even when the object is a MasterStripEx, whose override is empty. Every control must
    // exist by now, as their pointers are used unchecked.
    languageChange();

    connect(m_detailButton, &COnOffButton::clicked, this, &MasterStrip::openDetail);
    // The Tab order runs down the strip from top to bottom, which is not the order in which the
    // controls are created above.
    chainTabOrder({m_eqHigh, m_eqHighMid, m_eqLowMid, m_eqLow, m_reverbType, m_chorusType, m_effectType,
                   m_effectSwitch, m_fader, m_detailButton});
}

MasterStrip::~MasterStrip() = default;

void MasterStrip::setMemAPI(IMemAPI* api)
{
    setStoredMemAPI(api);
    // MAPI_qself() gives the object behind the interface, and the cast asks whether it also offers
    // voice data. A null API, or a core without that interface, is still stored above and ends the
    // call below.
    auto* voiceData = api ? dynamic_cast<ICalyxVoiceData*>(api->MAPI_qself()) : nullptr;
    if (!voiceData)
        return;
    const QString name = voiceData->getCurrentFileName();
    voiceData->setCurrentFileName(name);
}

void MasterStrip::openDetail()
{
    emit openMasterDetail();
}

QString MasterStrip::valueTexts(const TMemProxy& proxy) const
{
    LONG value = 0;
    LONG minimum = 0;
    // The maximum starts below the minimum, so if getInformation() leaves these values alone the
    // loop runs zero times and the result is an empty string.
    LONG maximum = -1;
    bool shown = false;
    proxy.getInformation(&value, &minimum, &maximum, &shown);
    const MAPI_AddressEntry& at = proxy.currentAddress();
    QString texts;
    // Both ends count: a range of 0 to 2 asks for three texts and gives "a;b;c;", with a separator
    // after the last one too.
    for (LONG v = minimum; v <= maximum; ++v) {
        QString text;
        // memapi() is not checked here; initComboBoxesFromMemAPI() has already returned if it is
        // null, and another caller would have to make the same test.
        memapi()->MAPI_displayText(at.mid, 0, &text, nullptr, v, 0, at.hi, at.lo);
        texts += text + u';';
    }
    return texts;
}

void MasterStrip::initComboBoxesFromMemAPI()
{
    if (!memapi())
        return;
    for (CPullDownMenu* menu : findChildren<CPullDownMenu*>()) {
        menu->setMenuItemList(valueTexts(*menu));
        menu->process(nullptr, 0, 0);
    }
    // findChildren() searches the whole tree below the strip, which is needed because the popups
    // are children of the background frame and not of the strip itself.
    for (CPopup* popup : findChildren<CPopup*>()) {
        popup->setLabels(valueTexts(*popup));
        popup->process(nullptr, 0, 0);
        popup->update();
    }
}

void MasterStrip::languageChange()
{
    setWindowTitle(classText("MasterStrip"));
    m_detailButton->setText(QString());
    m_detailButton->setProperty("operation", classText("Push"));
    m_effectSwitch->setText(QString());
    m_effectType->setText(classText("V-Distortion"));
    m_chorusType->setText(classText("Chorus1"));
    m_reverbType->setText(classText("Hall1"));
    // The address strings are looked up as translations too, so an entry for one of them in the
    // MasterStrip context would change what the control is bound to. With no entry the string is
    // used as written.
    setNamedAddresses({
        {m_eqHighMid, "00kCommon/kCommEQHiMidGain"},
        {m_eqHigh, "00kCommon/kCommEQHiGain"},
        {m_effectSwitch, "FBkCommonMasterEF/kMasterEFSw"},
        {m_fader, "00kCommon/kCommMasterVol"},
        {m_effectType, "00kCommonMasterEF/kMasterEFType"},
        {m_chorusType, "FBkCommonChorus/kChoType"},
        {m_reverbType, "FBkCommonReverb/kRevType"},
        {m_eqLow, "FBkCommon/kCommEQLoGain"},
        {m_eqLowMid, "00kCommon/kCommEQLoMidGain"},
    });
}
