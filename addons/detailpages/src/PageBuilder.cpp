/*
 * Turns a detail window's page table into live controls and captions. buildPages walks the table
 * page by page and passes each entry to Builder, which uses elementOf to translate the window's
 * own kind number into a common Element and then creates the matching widgets at the cell's
 * origin. Bound controls get the entry's named address, while name labels and the name edit are
 * wired to the window's signals and slots by name. Each entry read yields a PageRecord, even when
 * it builds no control. The page stack and its frames must exist beforehand.
 */
#include "detailpages/PageBuilder.h"

#include "detailpages/DetailPageTables.h"
#include "utilities/PixmapTools.h"
#include "widgets/CDial.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CTextSlider.h"

#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

const QColor kCyan{0, 255, 255};
const QColor kBlack{0, 0, 0};
const QColor kFocus{155, 255, 255};

enum class Element { Nothing, ArpTypeName, BankName, VoiceName, Popup, SliderDial, OnOff, NameEdit, Dummy, End };

// The two windows number their kinds differently, so the window is tested first: kind 4 is a
// slider with dial in the Common table but an on/off button in the Part table. Unknown kinds
// become Nothing, which leaves the cell without a control.
Element elementOf(DetailWindow window, int kind)
{
    using namespace TPageItemKind;
    if (window == DetailWindow::Common) {
        if (kind >= kCommonSliderDial && kind <= kCommonSliderDialLast)
            return Element::SliderDial;
        switch (kind) {
        case kCommonArpTypeName: return Element::ArpTypeName;
        case kCommonPopup: return Element::Popup;
        case kCommonOnOff: return Element::OnOff;
        case kCommonNameEdit: return Element::NameEdit;
        case kCommonEndOfPage: return Element::End;
        case kCommonDummy: return Element::Dummy;
        default: return Element::Nothing;
        }
    }
    if (kind >= kPartSliderDial && kind <= kPartSliderDialLast)
        return Element::SliderDial;
    switch (kind) {
    case kPartBankName: return Element::BankName;
    case kPartVoiceName: return Element::VoiceName;
    case kPartOnOff: return Element::OnOff;
    case kPartEndOfPage: return Element::End;
    case kPartDummy: return Element::Dummy;
    default: return Element::Nothing;
    }
}

// Both colour pairs are set because a label draws with WindowText and Window, a line edit with
// Text and Base. Without the auto fill a plain child widget would let its parent's background show
// through.
void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Connects when both ends exist: a window without the signal or slot only goes without it.
void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* member)
{
    // SIGNAL() and SLOT() put a code digit before the signature, 2 for a signal and 1 for a slot.
    // The meta-object lookups want the bare signature, so the digit is skipped here and read below
    // to choose between the signal and slot lookup.
    const QByteArray signalName = QMetaObject::normalizedSignature(signal + 1);
    const QByteArray memberName = QMetaObject::normalizedSignature(member + 1);
    const bool memberIsSignal = member[0] == '2';
    const QMetaObject* target = receiver->metaObject();
    if (sender->metaObject()->indexOfSignal(signalName) < 0
        || (memberIsSignal ? target->indexOfSignal(memberName) : target->indexOfSlot(memberName)) < 0)
        return;
    // The strings go in with their code digit, which connect itself needs. The receiving end may
    // be a signal, which relays the sender's signal onward.
    QObject::connect(sender, signal, receiver, member);
}

// The geometry is relative to the cell and gets moved by its origin; the hot spot is relative to
// the label and therefore starts at 0,0.
QWidget* makeNameLabel(QWidget* frame, QPoint at, const QRect& geometry, const QSize& hotSpot, const QColor& focus)
{
    auto* label = new CHotspotLabel(frame);
    label->setGeometry(geometry.translated(at));
    setColours(label, kCyan, kBlack);
    label->setHotSpot(QRect(QPoint(0, 0), hotSpot));
    label->setFocusColor(focus);
    label->setInverseColorOnFocus(true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

struct Builder {
    DetailWindow kind;
    QWidget* window;

    // Creates the widgets as children of the page frame, which owns them. The record keeps a
    // pointer to the table entry, not a copy, so the table must outlive the records.
    PageRecord build(QWidget* frame, int page, int cell, const TPageItem& item) const
    {
        PageRecord record{page, cell, &item, nullptr, nullptr, nullptr};
        const QPoint at = cellOrigin(cell);
        const QString address = item.namedAddress ? QString::fromLatin1(item.namedAddress) : QString();
        switch (elementOf(kind, item.kind)) {
        case Element::ArpTypeName:
            // The window pushes the text into the label, and a click on the label is relayed as
            // the window's own arpClick signal.
            record.control = makeNameLabel(frame, at, {6, 45, 89, 11}, {90, 26}, kCyan);
            connectByName(window, SIGNAL(arpTextChanged(const QString&)), record.control, SLOT(setText(const QString&)));
            connectByName(record.control, SIGNAL(hotspotClicked()), window, SIGNAL(arpClick()));
            break;
        case Element::BankName:
        case Element::VoiceName: {
            // Bank and voice labels differ in geometry and in the signal that feeds them, but a
            // click on either raises the same voiceClick.
            const bool bank = elementOf(kind, item.kind) == Element::BankName;
            record.control = bank ? makeNameLabel(frame, at, {14, 44, 54, 11}, {54, 11}, kCyan)
                                  : makeNameLabel(frame, at, {6, 44, 86, 11}, {86, 11}, kCyan);
            connectByName(window, bank ? SIGNAL(bankTextChanged(const QString&)) : SIGNAL(voiceTextChanged(const QString&)),
                          record.control, SLOT(setText(const QString&)));
            connectByName(record.control, SIGNAL(hotspotClicked()), window, SIGNAL(voiceClick()));
            break;
        }
        case Element::Popup: {
            auto* popup = new CPopup(frame);
            popup->setGeometry(QRect(6, 45, 86, 10).translated(at));
            setColours(popup, kCyan, kBlack);
            popup->setEnableFocusRect(true);
            popup->setCursor(Qt::PointingHandCursor);
            popup->setLabelSizeToContents(true);
            popup->setGrouping(false);
            popup->setGreyOnDisable(true);
            popup->setButtonTextColor(kCyan);
            QFont font = popup->font();
            font.setPointSize(7);
            popup->setFont(font);
            // An entry without an address still gets its popup, only unbound.
            if (item.namedAddress)
                popup->setNamedAddress(address);
            connectByName(popup, SIGNAL(selectionChanged(int)), window, SLOT(comboSelection(int)));
            record.control = popup;
            break;
        }
        case Element::SliderDial: {
            auto* slider = new CTextSlider(frame);
            // The slider occupies 11 pixels from y 27, so it ends exactly where the dial below
            // begins, at y 38. Changing one offset means checking the other.
            slider->setGeometry(QRect(14, 27, 56, 11).translated(at));
            setColours(slider, kCyan, kBlack);
            slider->setFormatLabel(QStringLiteral("%3.2f"));
            slider->setRangeDiv(1);
            slider->setClickStepping(true);
            slider->setUseTableId(true);
            slider->setEnableFocusRect(true);
            auto* dial = new CDial(frame);
            dial->setGeometry(QRect(29, 38, 27, 27).translated(at));
            dial->setTransparent(true);
            dial->setCursor(Qt::PointingHandCursor);
            dial->setParameterRange(0, 127);
            dial->setCombinedImage(NS_Utilities::loadPixmap(QStringLiteral("calyx_knob1states.png")), 29);
            dial->setFocusColor(kFocus);
            if (item.namedAddress) {
                // Only the Part table keeps a table id in option. In the Common table option 1
                // marks a named caption, so passing it on would wrongly select table 1.
                const int tableId = kind == DetailWindow::Part ? item.option : 0;
                dial->setNamedAddress(address);
                dial->setTableId(tableId);
                slider->setNamedAddress(address);
                slider->setTableId(tableId);
            }
            // The dial stands as the entry's main control and the slider has a field of its own,
            // so a caller can reach both.
            record.control = dial;
            record.slider = slider;
            break;
        }
        case Element::OnOff: {
            auto* button = new COnOffButton(frame);
            button->setGeometry(QRect(26, 46, 31, 10).translated(at));
            button->setCombinedImage(NS_Utilities::loadPixmap(QStringLiteral("calyx_OFF_CLX.png")), 5);
            button->setFocusColor(kBlack);
            button->setCursor(Qt::PointingHandCursor);
            button->setInvertedLogic(true);
            if (item.namedAddress)
                button->setNamedAddress(address);
            record.control = button;
            break;
        }
        case Element::NameEdit: {
            auto* edit = new QLineEdit(frame);
            edit->setGeometry(QRect(6, 45, 89, 11).translated(at));
            setColours(edit, kCyan, kBlack);
            edit->setMaxLength(10);
            edit->setFrame(false);
            // The edit gets no named address even if the entry has one. The name arrives through
            // the window's signal and goes back only when Return is pressed.
            connectByName(window, SIGNAL(nameTextChanged(const QString&)), edit, SLOT(setText(const QString&)));
            connectByName(edit, SIGNAL(returnPressed()), window, SLOT(commonNameEnterPressed()));
            record.control = edit;
            break;
        }
        case Element::Dummy: {
            // The fixed object name is what tells a placeholder from a real on/off button. It is
            // hidden and takes no focus, but still fills the record's control.
            auto* dummy = new COnOffButton(frame, QStringLiteral("DummyButton"));
            dummy->setFocusPolicy(Qt::NoFocus);
            dummy->setNamedAddress(QString());
            dummy->hide();
            record.control = dummy;
            break;
        }
        // No control is made, but the caption step below still runs, so a cell can hold a label
        // alone.
        case Element::Nothing:
        case Element::End:
            break;
        }
        if (item.label)
            record.caption = makeCaption(frame, at, item);
        return record;
    }

    // Places the caption at y 69, clear of the dial, which ends at 38 + 27 = 65.
    QLabel* makeCaption(QWidget* frame, QPoint at, const TPageItem& item) const
    {
        auto* caption = new QLabel(frame);
        caption->setGeometry(QRect(5, 69, 76, 15).translated(at));
        // The effect parameters' captions are found again by their address, to show the name
        // the chosen effect type gives the parameter.
        if (kind == DetailWindow::Common && item.option == 1 && item.namedAddress)
            caption->setObjectName(QString::fromLatin1(item.namedAddress));
        caption->setText(QString::fromLatin1(item.label));
        if (kind == DetailWindow::Part) {
            caption->setFocusPolicy(Qt::NoFocus);
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            // The label clips text wider than its 76 pixels; the tool tip still shows it whole.
            caption->setToolTip(QString::fromLatin1(item.label));
        }
        return caption;
    }
};

} // namespace

// Returns the records in page order, then cell order. A null window, stack or table gives an empty
// list.
std::vector<PageRecord> buildPages(DetailWindow kind, QWidget* window, QStackedWidget* stack, const TPageItem* table,
                                   int pageCount, int pageSize)
{
    std::vector<PageRecord> records;
    if (!window || !stack || !table)
        return records;
    const Builder builder{kind, window};
    const int limit = kind == DetailWindow::Common ? kCommonDetailPageLimit : kPartDetailPageLimit;
    const int endKind = kind == DetailWindow::Common ? int(TPageItemKind::kCommonEndOfPage) : int(TPageItemKind::kPartEndOfPage);
    for (int page = 0; page < pageCount; ++page) {
        // Past the end of the stack widget() returns null. That, an empty page or a first child
        // that is no frame ends the whole build, and the records of earlier pages are returned.
        QWidget* pageWidget = stack->widget(page);
        if (!pageWidget || pageWidget->children().isEmpty())
            return records;
        auto* frame = qobject_cast<QFrame*>(pageWidget->children().first());
        if (!frame)
            return records;
        for (int cell = 0; cell < std::min(limit, pageSize); ++cell) {
            // Pages lie pageSize entries apart, however few are used: with a page size of 50, cell
            // 3 of page 2 would be entry 103. The smaller of limit and page size keeps the index
            // inside its page when no end marker comes first.
            const TPageItem& item = table[page * pageSize + cell];
            if (item.kind == endKind)
                break;
            records.push_back(builder.build(frame, page, cell, item));
        }
    }
    // Reached only when the loop has run through its pages. Children inherit the window font
    // except for what they set themselves, so popups keep their 7 point size.
    if (kind == DetailWindow::Common) {
        QFont font = window->font();
        font.setFamily(QStringLiteral("arial"));
        font.setPixelSize(10);
        window->setFont(font);
    }
    return records;
}
