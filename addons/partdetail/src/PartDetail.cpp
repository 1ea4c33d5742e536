/*
 * Builds a window for one part and keeps its names and visible controls in step with that part's
 * voice. The constructor makes the header and the page stack first, because the texts, the tab
 * connections and the page contents all need those widgets. setLayerNumber stores the part, and
 * connectMemAPI hands the stored part to the notifiers. Their slot, voicesChanged, reads program
 * and bank back from them, emits both names and then goes through the page records to show or hide
 * controls.
 */
#include "PartDetail.h"

#include "detailpages/DetailForm.h"
#include "detailpages/DetailPageTables.h"
#include "interfaces/IMemAPI.h"
#include "memapi/CSimpleNotifier.h"
#include "widgets/COnOffButton.h"
#include "widgets/CTextSlider.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

namespace {

constexpr int kWidth = 616;
constexpr int kHeight = 263;
// The Output Sel slider (37 pp 1E) shows texts that depend on the voice.
constexpr int kOutputSelHi = 0x37;
constexpr int kOutputSelLo = 0x1E;

// The Note/Velocity frame is eight pixels taller than its page and its picture.
const DetailPageLayout kPageLayouts[PartDetail::kPages] = {
    {"GeneralPage", "frame3", {kWidth, 223}, "calyx_PartDetailGeneral.png"},
    {"NoteVel", "frame4", {kWidth, 231}, "calyx_PartDetailNoteVelo.png"},
    {"PitchPage", "frame6", {kWidth, 223}, "calyx_PartDetailPitch.png"},
    {"AEGPage", "frame6_2", {kWidth, 223}, "calyx_PartDetailAEG.png"},
    {"FEGPage", "frame6_3", {kWidth, 223}, "calyx_PartDetailFEG.png"},
    {"PartEQPage", "frame6_4", {kWidth, 223}, "calyx_PartDetailPartEQ.png"},
    {"RCV_SWPage", "frame6_5", {kWidth, 223}, "calyx_PartDetailRcvSw.png"},
};

constexpr int kTabX[PartDetail::kPages] = {197, 256, 315, 374, 433, 492, 551};

// A bound control with an address: shown when the part's voice has its parameter. False when it
// was hidden.
bool applyParameterFlags(IMemAPI* api, QWidget* widget)
{
    auto* proxy = dynamic_cast<TMemProxy*>(widget);
    // A record without a slider or control passes null here; the cast of null gives null, and the
    // widget counts as shown so that it cannot hide the caption.
    if (!widget || !proxy || proxy->namedAddress().isEmpty() || !proxy->isConnected())
        return true;
    const MAPI_AddressEntry& a = proxy->currentAddress();
    bool shown = true;
    bool second = true;
    api->MAPI_parameterFlags(a.hi, a.lo, a.mid, &shown, &second);
    widget->setVisible(shown);
    // The slider's value can stay the same while the voice changes its texts, so it is told to
    // redraw.
    if (shown && a.hi == kOutputSelHi && a.lo == kOutputSelLo)
        if (auto* slider = qobject_cast<CTextSlider*>(widget))
            slider->forceUpdate();
    return shown;
}

} // namespace

PartDetail::PartDetail(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("PartDetail"));
    buildForm();
    // Writes to the part number label, so buildForm has to run first; its "1" fits the initial
    // m_partIndex of 0.
    languageChange();
    for (int n = 0; n < kPages; ++n)
        connect(m_form.tabs[static_cast<std::size_t>(n)], &QAbstractButton::clicked, this, [this, n] { setTab(n); });
    init();
}

void PartDetail::buildForm()
{
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    m_form = buildDetailForm(this, QSize(kWidth, kHeight), kPageLayouts, kTabX, "calyx_Prt-%1-TabBtn.png",
                             "calyx_PartDetailTab-vela-zn.png");
    m_partNumber = new QLabel(m_form.header);
    m_partNumber->setObjectName(QStringLiteral("PartNumber"));
    m_partNumber->setGeometry(174, 11, 20, 16);
    QPalette palette = m_partNumber->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_partNumber->setPalette(palette);
}

void PartDetail::languageChange()
{
    setWindowTitle(QCoreApplication::translate("PartDetail", "Part Detail"));
    m_partNumber->setText(QCoreApplication::translate("PartDetail", "1"));
}

// The builder connects the bank and voice labels to this form's signals.
void PartDetail::init()
{
    m_built = buildPages(DetailWindow::Part, this, m_form.pages, &kPartDetailPages[0][0], kPartDetailPageCount,
                         kPartDetailPageSize);
}

void PartDetail::setTab(int n)
{
    selectTab(m_form, n);
}

void PartDetail::setLayerNumber(int part)
{
    // Parts count from 0 inside and from 1 on screen: part 4 shows "5".
    m_partNumber->setText(QString::number(part + 1));
    m_partIndex = part;
}

void PartDetail::connectMemAPI(IMemAPI*)
{
    // The argument is ignored in favour of memapi(), so a subclass must have stored the new API
    // before it calls this.
    if (!memapi())
        return;
    m_voiceNotifiers.follow(memapi(), this, m_partIndex, SLOT(voicesChanged(int)));
    // Fills in names and visibility at once, without waiting for the first change; the argument is
    // not used.
    voicesChanged(0);
}

void PartDetail::voicesChanged(int)
{
    IMemAPI* api = memapi();
    const CSimpleNotifier* programNotifier = m_voiceNotifiers.program();
    const CSimpleNotifier* bankLsbNotifier = m_voiceNotifiers.bankLsb();
    if (!api || !programNotifier || !bankLsbNotifier)
        return;
    const MAPI_AddressEntry& program = programNotifier->currentAddress();
    QString voice;
    api->MAPI_displayText(program.mid, 6, &voice, nullptr, programNotifier->getValue(), 0, program.hi, program.lo);
    emit voiceTextChanged(voice);
    const MAPI_AddressEntry& bank = bankLsbNotifier->currentAddress();
    QString bankName;
    api->MAPI_displayText(bank.mid, 5, &bankName, nullptr, bankLsbNotifier->getValue(), 0, bank.hi, bank.lo);
    emit bankTextChanged(bankName);

    // A parameter the voice does not have loses its controls and its caption together.
    for (const PageRecord& e : m_built) {
        const bool sliderShown = applyParameterFlags(api, e.slider);
        // The control's call stands left of &&, so it runs even when the slider is hidden; the
        // other way round, the control would keep its old visibility.
        const bool shown = applyParameterFlags(api, e.control) && sliderShown;
        // A label used as a control stays visible whatever the flags say; only its caption follows
        // them.
        if (qobject_cast<QLabel*>(e.control))
            e.control->show();
        if (e.caption)
            e.caption->setVisible(shown);
    }
}
