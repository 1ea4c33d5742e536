/*
 * Builds a modal dialog with three captioned lists under a combo box and fills them from fixed
 * text tables. The constructor creates the widgets, lays them out and calls languageChange(),
 * which sets the texts and fills the lists. execute() then runs the finished dialog and schedules
 * its deletion. No list is connected to another here, so a choice in one does not refill the rest.
 */
#include "voice/VoiceListCategory.h"

#include "voice/OListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 6;

const char* const kBanks[] = {"NORMAL PRESET1", "NORMAL PRESET2", "NORMAL PRESET3", "NORMAL PRESET4",
                              "NORMAL PRESET5", "NORMAL PRESET6", "NORMAL USER1",   "NORMAL USER2",
                              "GM",             "DRUM PRESET",    "DRUM USER"};
const char* const kSubBanks[] = {"BANK A", "BANK B", "BANK C", "BANK D", "BANK E", "BANK F", "BANK G", "BANK H"};
const char* const kSearchModes[] = {"Category", "Bank"};
const char* const kPrograms[] = {"PRE1 A01 FullGrand", "PRE1 A02 Brite Grand", "PRE1 A03 Dark Grand"};

template <class Widget>
Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* centredLabel(QWidget* parent, const char* name)
{
    auto* label = named<QLabel>(parent, name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The layout is made without a parent and gets one only when addLayout() puts it into another, so
// each result must be added somewhere to be owned.
template <class Layout>
Layout* layoutNamed(const char* name)
{
    auto* layout = new Layout();
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(kSpacing);
    return layout;
}

// A caption over its list.
QVBoxLayout* captioned(const char* name, QLabel* caption, OListBox* list)
{
    auto* column = layoutNamed<QVBoxLayout>(name);
    column->addWidget(caption);
    column->addWidget(list);
    return column;
}

// Clearing first lets languageChange() run again without doubling the rows, but drops the
// selection. List can be any class with clear() and a text addItem(), which is how one function
// serves both OListBox and QComboBox.
template <class List, std::size_t N>
void fill(List* list, const char* const (&texts)[N])
{
    list->clear();
    for (const char* text : texts)
        list->addItem(VoiceListCategory::tr(text));
}

} // namespace

VoiceListCategory::VoiceListCategory(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("VoiceListCategory"));
    auto* dialogLayout = new QGridLayout(this);
    dialogLayout->setObjectName(QStringLiteral("VoiceListCategoryLayout"));
    dialogLayout->setContentsMargins(11, 11, 11, 11);
    dialogLayout->setSpacing(kSpacing);

    textLabel1 = centredLabel(this, "textLabel1");
    listBox2 = named<OListBox>(this, "listBox2");
    textLabel2 = centredLabel(this, "textLabel2");
    listBox3 = named<OListBox>(this, "listBox3");
    CategoryComboBox = named<QComboBox>(this, "CategoryComboBox");
    textLabel3 = centredLabel(this, "textLabel3");
    listBox4 = named<OListBox>(this, "listBox4");
    MonitorCheckBox = named<QCheckBox>(this, "MonitorCheckBox");
    OKButton = named<QPushButton>(this, "OKButton");
    CancelButton = named<QPushButton>(this, "CancelButton");

    auto* layout12 = layoutNamed<QGridLayout>("layout12");
    layout12->setContentsMargins(0, 0, 0, 0);
    layout12->addWidget(CategoryComboBox, 0, 0);
    layout12->addLayout(captioned("layout9", textLabel1, listBox2), 1, 0);
    layout12->addLayout(captioned("layout10", textLabel2, listBox3), 1, 1);
    layout12->addLayout(captioned("layout11", textLabel3, listBox4), 1, 2);
    dialogLayout->addLayout(layout12, 0, 0);

    auto* layout13 = layoutNamed<QHBoxLayout>("layout13");
    // The two expanding spacers share the surplus width, so the check box floats between them
    // while OK and Cancel stay at the right edge.
    layout13->addItem(new QSpacerItem(61, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout13->addWidget(MonitorCheckBox);
    layout13->addItem(new QSpacerItem(81, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* layout4 = layoutNamed<QHBoxLayout>("layout4");
    layout4->addWidget(OKButton);
    layout4->addWidget(CancelButton);
    auto* layout14 = layoutNamed<QHBoxLayout>("layout14");
    layout14->addLayout(layout13);
    layout14->addLayout(layout4);
    dialogLayout->addLayout(layout14, 1, 0);

    // This needs every widget to exist, and it precedes resize() because minimumSizeHint() depends
    // on the texts: long translations can push the size past 492 by 352.
    languageChange();
    resize(QSize(492, 352).expandedTo(minimumSizeHint()));
    setTabOrder(CategoryComboBox, listBox2);
    setTabOrder(listBox2, listBox3);
    setTabOrder(listBox3, listBox4);
    setTabOrder(listBox4, MonitorCheckBox);
    setTabOrder(MonitorCheckBox, OKButton);
    setTabOrder(OKButton, CancelButton);

    connect(OKButton, &QPushButton::clicked, this, &VoiceListCategory::accept);
    connect(CancelButton, &QPushButton::clicked, this, &VoiceListCategory::reject);
}

void VoiceListCategory::execute()
{
    // exec() runs its own event loop, in which the dialog can be destroyed, for instance along
    // with its parent; the guard is then null and deleteLater() is skipped. Since the dialog
    // otherwise deletes itself, it must be created with new.
    QPointer<VoiceListCategory> guard(this);
    exec();
    if (guard)
        deleteLater();
}

void VoiceListCategory::languageChange()
{
    setWindowTitle(tr("Voice List"));
    textLabel1->setText(tr("Bank"));
    textLabel2->setText(tr("Sub Bank"));
    textLabel3->setText(tr("Program Change"));
    MonitorCheckBox->setText(tr("Monitor"));
    OKButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    fill(listBox2, kBanks);
    fill(listBox3, kSubBanks);
    // A combo box filled from empty selects its first item, so each refill returns the choice to
    // Category.
    fill(CategoryComboBox, kSearchModes);
    fill(listBox4, kPrograms);
}
