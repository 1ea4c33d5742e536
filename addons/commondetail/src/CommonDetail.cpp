/*
 * Builds a tabbed form from a page table and keeps in step with the memory API what plain binding
 * leaves out: effect parameter names, popup texts, the arpeggio type's name and the multi name.
 * The constructor makes the widgets and picks out those that slots refresh by hand. Once memapi()
 * returns an API, initComboBoxesFromMemAPI fills the popups, names the parameters and calls
 * connectMemAPI, which creates the notifiers. From then on a notifier calls a slot, which ignores
 * its argument, reads current values and emits a text or refreshes a control.
 */
#include "CommonDetail.h"

#include "addons/Translated.h"
#include "detailpages/DetailForm.h"
#include "detailpages/DetailPageTables.h"
#include "interfaces/IMemAPI.h"
#include "memapi/AddressList.h"
#include "memapi/CSimpleNotifier.h"
#include "utilities/AsciiName.h"
#include "utilities/PixmapTools.h"
#include "utilities/Prompt.h"
#include "widgets/CDial.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CTextSlider.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// A page is 40 pixels shorter than the form, as the header takes the top: 399 - 40 leaves 359.
constexpr int kWidth = 616;
constexpr int kHeight = 399;
// Popups list their values in columns of at most thirty.
constexpr int kPopupColumnRows = 30;

// Pages 0, 5 and 6 and the header show this model's own pictures. The multi name's frame is
// three pixels wider than its page.
const DetailPageLayout kPageLayouts[CommonDetail::kPages] = {
    {"ArpeggiatorPage", "frame3", {kWidth, kHeight - 40}, "calyx_CommonDetailArpeggiator-vela.png"},
    {"ReverbPage", "frame4", {kWidth, kHeight - 40}, "calyx_CommonDetailReverb.png"},
    {"ChorusPage", "frame6", {kWidth, kHeight - 40}, "calyx_CommonDetailChorus.png"},
    {"MEQPage", "frame6_2", {kWidth, kHeight - 40}, "calyx_CommonDetailMEQ.png"},
    {"MasterEffectPage", "frame6_3", {kWidth, kHeight - 40}, "calyx_CommonDetailMasterEffect.png"},
    {"InsertionSwitchPage", "frame6_4", {kWidth, kHeight - 40}, "calyx_CommonDetailInsertionSw-Vela.png"},
    {"ControlNumberPage", "frame6_5", {kWidth, kHeight - 40}, "calyx_CommonDetailControlNumber-Vela.png"},
    {"MultiNamePage", "frame32", {619, kHeight - 40}, "calyx_CommonDetailName.png", true},
};

// The tab strip runs Tab0 to Tab7 from left to right.
constexpr int kTabX[CommonDetail::kPages] = {139, 198, 256, 316, 375, 434, 493, 551};

// Gives the text of any value, not just the current one. The second argument of MAPI_displayText
// is 0 here; updateParameterNames passes 1 to get the parameter's name instead.
QString valueText(IMemAPI* api, const MAPI_AddressEntry& a, int value)
{
    QString text;
    // The address is split up in this call: mid goes first, hi and lo come last.
    api->MAPI_displayText(a.mid, 0, &text, nullptr, value, 0, a.hi, a.lo);
    return text;
}

} // namespace

// buildForm has to come first: the connections below need the tab buttons, and init puts its
// controls on the page stack.
CommonDetail::CommonDetail(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("CommonDetail"));
    buildForm();
    languageChange();
    // The lambda copies n, so each button keeps its own number after the loop ends. setTab is
    // virtual, so a click reaches an override too.
    for (int n = 0; n < kPages; ++n)
        connect(m_form.tabs[static_cast<std::size_t>(n)], &QAbstractButton::clicked, this, [this, n] { setTab(n); });
    init();
}

void CommonDetail::buildForm()
{
    m_form = buildDetailForm(this, QSize(kWidth, kHeight), kPageLayouts, kTabX, "calyx_Com-%1-TabBtn.png",
                             "calyx_CommonDetailTab-Vela.png");
}

void CommonDetail::languageChange()
{
    setWindowTitle(QCoreApplication::translate("CommonDetail", "Common Detail"));
}

// The builder connects the arpeggio type's label, the popups and the name edit to this form's
// signals and slots; the form keeps the controls it refreshes itself.
void CommonDetail::init()
{
    // The table is passed as one flat run of entries, 41 to a page: page 3, cell 1 is entry 3 * 41
    // + 1 = 124. The page size must therefore be the array's full 41, not the limit of 40.
    m_built = buildPages(DetailWindow::Common, this, m_form.pages, &kCommonDetailPages[0][0], kCommonDetailPageCount,
                         kCommonDetailPageSize);
    // A control that no record matches leaves its member null, which is why the slots test these
    // pointers before use.
    for (const PageRecord& r : m_built) {
        const QLatin1String address(r.item->namedAddress ? r.item->namedAddress : "");
        if (auto* edit = qobject_cast<QLineEdit*>(r.control))
            m_nameEdit = edit;
        else if (address == QLatin1String("FCkCommonEQ/kEQFreq1")) {
            // Both halves of the pair are kept because they are refreshed by different calls,
            // forceUpdate for the slider and process for the dial.
            m_eqFreq1Slider = r.slider;
            m_eqFreq1Dial = qobject_cast<CDial*>(r.control);
        } else if (address == QLatin1String("00kCommon/kCommARPSw"))
            m_arpSwitchButton = qobject_cast<COnOffButton*>(r.control);
    }
    // Starting from the form's present font changes only family and size. Child widgets without a
    // font of their own inherit it.
    QFont font = this->font();
    font.setFamily(QStringLiteral("arial"));
    font.setPixelSize(10);
    setFont(font);
}

void CommonDetail::setTab(int n)
{
    selectTab(m_form, n);
}

// The chosen value is not needed: the names are read back from the API, for whatever types are set
// by then, on all the effect pages.
void CommonDetail::comboSelection(int)
{
    updateAllParameterNames();
    update();
}

void CommonDetail::updateAllParameterNames()
{
    // The multi name page has no effect parameters.
    for (int p = 0; p < kPages - 1; ++p)
        updateParameterNames(p);
}

// A named caption takes the parameter's name for the current effect type; a parameter the type
// leaves unnamed loses its dial and slider. Every other dial and slider of the page is shown and
// refreshed.
void CommonDetail::updateParameterNames(int p)
{
    IMemAPI* api = memapi();
    if (!api)
        return;
    for (const PageRecord& e : m_built) {
        if (e.page != p)
            continue;
        // Stays true for an entry without a named caption and for a name that resolves to no
        // address, so those controls remain shown.
        bool visible = true;
        // The caption's object name doubles as the named address of the parameter it describes.
        if (e.caption && !e.caption->objectName().isEmpty()) {
            MAPI_AddressList list;
            api->MAPI_parseNamedAddress(&list, e.caption->objectName());
            if (list.count > 0) {
                const MAPI_AddressEntry& a = list.entries[0];
                QString name;
                api->MAPI_displayText(a.mid, 1, &name, nullptr, 0, 0, a.hi, a.lo);
                e.caption->setText(name);
                e.caption->setToolTip(name);
                visible = !name.isEmpty();
            }
            // Freed only here because `a` above refers into the list; this also covers a list that
            // came back with no entries.
            MAPI_freeAddressList(&list);
        }
        // A hidden dial is not refreshed, so it has to be processed when it is shown again.
        if (auto* dial = qobject_cast<CDial*>(e.control)) {
            dial->setVisible(visible);
            if (visible)
                dial->process(nullptr, 0, 0);
        }
        if (e.slider) {
            e.slider->setVisible(visible);
            if (visible)
                e.slider->forceUpdate();
        }
    }
}

void CommonDetail::initComboBoxesFromMemAPI()
{
    if (IMemAPI* api = memapi()) {
        for (CPopup* popup : findChildren<CPopup*>()) {
            LONG value = 0, minimum = 0, maximum = 0;
            bool shown = true;
            // A popup that cannot report its range is skipped and keeps the labels it has.
            if (!popup->getInformation(&value, &minimum, &maximum, &shown))
                continue;
            QString labels;
            // Both ends are included and every text ends in a semicolon: a range of 0 to 2 gives
            // "a;b;c;". The first label belongs to the minimum, not necessarily to zero.
            for (LONG v = minimum; v <= maximum; ++v)
                labels += valueText(api, popup->currentAddress(), static_cast<int>(v)) + QLatin1Char(';');
            popup->setLabels(labels);
            popup->process(nullptr, 0, 0);
            popup->update();
            const LONG range = maximum - minimum;
            popup->setColumnsCount(range <= kPopupColumnRows ? 1 : static_cast<int>((range + 29) / kPopupColumnRows));
        }
    }
    updateAllParameterNames();
    update();
    connectMemAPI();
}

// The notifier is allocated here and handed to Create for binding, so the returned pointer is
// never null. The slot is given as a SLOT() string and must be declared in a slots section.
CSimpleNotifier* CommonDetail::notifier(const QString& namedAddress, int index, const char* slot)
{
    auto* made = new CSimpleNotifier(this, nullptr);
    CSimpleNotifier::Create(memapi(), this, namedAddress, index, slot, made, nullptr);
    return made;
}

// A second binding replaces the notifiers of the first, so that no change is reported twice.
void CommonDetail::deleteNotifiers()
{
    // Takes the pointer by reference so that the member itself becomes null; the slots read null
    // as "not connected", and a repeated call does no harm.
    const auto drop = [](CSimpleNotifier*& n) {
        delete n;
        n = nullptr;
    };
    drop(m_arpTypeNotifier);
    drop(m_eqShape1Notifier);
    for (CSimpleNotifier*& n : m_nameNotifiers)
        drop(n);
    for (CSimpleNotifier*& n : m_partArpNotifiers)
        drop(n);
}

void CommonDetail::connectMemAPI()
{
    if (!memapi())
        return;
    deleteNotifiers();
    m_arpTypeNotifier = notifier(QStringLiteral("00kCommon/kCommARPType"), 0, SLOT(arpChanged(int)));
    // Called by hand to show the present type's name without waiting for a first change.
    arpChanged(0);
    m_eqShape1Notifier = notifier(QStringLiteral("FCkCommonEQ/kEQShape1"), 0, SLOT(OnEQShape1Changed(int)));
    // The address names count from 1, the array from 0: i = 0 binds kCommMultiName1 and i = 9
    // binds kCommMultiName10.
    for (int i = 0; i < 10; ++i)
        m_nameNotifiers[static_cast<std::size_t>(i)] =
            notifier(QStringLiteral("00kCommon/kCommMultiName%1").arg(i + 1), 0, SLOT(commonNameChanged(int)));
    // All sixteen share one named address and differ only in the index j.
    for (int j = 0; j < 16; ++j)
        m_partArpNotifiers[static_cast<std::size_t>(j)] =
            notifier(QStringLiteral("FEkEditorSwitches/kPartArpeggioSw"), j, SLOT(OnPartArpSwChanged(int)));
    // Comes after the loop above has made all ten name notifiers, since it reads every one of
    // them.
    commonNameChanged(0);
}

void CommonDetail::arpChanged(int)
{
    IMemAPI* api = memapi();
    if (!api || !m_arpTypeNotifier)
        return;
    const int value = m_arpTypeNotifier->getValue();
    QString text;
    // The unsigned comparison rejects negative values as well: -1 becomes a huge number. 1786
    // still gets its text, while 1787 leaves it empty, and the empty text is emitted so that the
    // label clears.
    if (static_cast<unsigned>(value) <= static_cast<unsigned>(kLastArpeggioType))
        text = valueText(api, m_arpTypeNotifier->currentAddress(), value);
    emit arpTextChanged(text);
}

// Rebuilds the whole name whichever character changed.
void CommonDetail::commonNameChanged(int)
{
    QString name;
    for (CSimpleNotifier* n : m_nameNotifiers) {
        if (!n)
            continue;
        // The mask turns a negative value back into a byte, so -91 becomes 165.
        const auto c = static_cast<unsigned char>(n->getValue() & 0xFF);
        if (c == 0)
            break;
        name.append(QChar(c));
    }
    // Kept for commonNameEnterPressed, which puts this text back when it refuses an entry.
    m_currentName = name;
    emit nameTextChanged(name);
}

void CommonDetail::commonNameEnterPressed()
{
    if (!m_nameEdit)
        return;
    // The whole text is checked before the first write, so a refused name leaves the stored
    // characters untouched.
    const std::optional<QString> text = NS_Utilities::asciiName(m_nameEdit->text());
    if (!text) {
        NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Warning, translated("CALYX-VELA ZN Editor"),
                                  translated("Use the ASCII characters only"));
        m_nameEdit->setText(m_currentName);
        return;
    }
    // Latin-1 gives one byte per character, so byte i belongs to notifier i.
    const QByteArray bytes = text->toLatin1();
    for (int i = 0; i < 10; ++i) {
        // Zeros fill the rest, so "ABC" writes three characters and seven zeros and nothing of a
        // longer old name remains. Characters past the tenth are not written.
        if (CSimpleNotifier* n = m_nameNotifiers[static_cast<std::size_t>(i)])
            n->setValue(i < bytes.size() ? static_cast<signed char>(bytes[i]) : 0);
    }
    // A notifier is not told of its own write: the stored name is read back here, so that the
    // edit shows it and a refused name later restores this one.
    commonNameChanged(0);
}

// The band-1 frequency's range and texts follow its shape.
void CommonDetail::OnEQShape1Changed(int)
{
    if (!memapi() || !m_eqShape1Notifier)
        return;
    if (m_eqFreq1Slider)
        m_eqFreq1Slider->forceUpdate();
    if (m_eqFreq1Dial)
        m_eqFreq1Dial->process(nullptr, 0, 0);
}

// Serves all sixteen part switches: whichever changes, the one arpeggio switch button is
// refreshed.
void CommonDetail::OnPartArpSwChanged(int)
{
    if (memapi() && m_arpSwitchButton)
        m_arpSwitchButton->process(nullptr, 0, 0);
}
