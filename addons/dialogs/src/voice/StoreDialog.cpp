/*
 * Lets the user name the edit buffer's voice and store it at a chosen position of an editable
 * bank. execute() asks the core for the edit buffer's bank and voice, fills the bank combo and the
 * list, and runs the dialog; StoreButton_clicked() sends the name and then the store request
 * through the same interface. banks_ ties combo rows to library banks and is rebuilt together with
 * the combo. The list stays sorted by voice number, because a row's index is used as the position
 * in the bank.
 */
#include "voice/StoreDialog.h"

#include "forms/PlacedWidget.h"
#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "transfer/CoreVoiceData.h"
#include "utilities/AsciiName.h"
#include "utilities/Prompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int kNameLength = 10;
constexpr int kMaxBanks = 20;
constexpr int kBankPrefixLength = 4;
} // namespace

StoreDialog::StoreDialog(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("StoreDialog"));
    StoreButton = placed<QPushButton>(this, "StoreButton", {80, 330, 101, 31});
    CancelButton = placed<QPushButton>(this, "CancelButton", {190, 330, 101, 31});
    groupBox1 = placed<QGroupBox>(this, "groupBox1", {11, 1, 270, 70});
    VoiceNameLabel = placed<QLabel>(groupBox1, "VoiceNameLabel", {11, 10, 70, 21});
    MemoryBankLabel = placed<QLabel>(groupBox1, "MemoryBankLabel", {6, 40, 69, 20});
    MemBankComboBox = placed<QComboBox>(groupBox1, "MemBankComboBox", {80, 40, 180, 20});
    // A full combo ignores further items, so the loop in execute() stops at the same limit to keep
    // banks_ as long as the combo.
    MemBankComboBox->setMaxCount(kMaxBanks);
    MemBankComboBox->setMaxVisibleItems(kMaxBanks);
    cVoiceNameEdit = placed<QLineEdit>(groupBox1, "cVoiceNameEdit", {80, 10, 180, 20});
    cVoiceNameEdit->setMaxLength(kNameLength);
    cVoiceList = placed<QTreeWidget>(this, "cVoiceList", {10, 80, 271, 240});
    cVoiceList->setRootIsDecorated(false);
    cVoiceList->setAllColumnsShowFocus(true);
    languageChange();
    resize(QSize(294, 373).expandedTo(minimumSizeHint()));
    setTabOrder(MemBankComboBox, StoreButton);
    setTabOrder(StoreButton, CancelButton);

    connect(CancelButton, &QPushButton::clicked, this, &StoreDialog::CancelButton_clicked);
    connect(StoreButton, &QPushButton::clicked, this, &StoreDialog::StoreButton_clicked);
    connect(MemBankComboBox, &QComboBox::activated, this, &StoreDialog::MemBankComboBox_activated);
    connect(cVoiceNameEdit, &QLineEdit::textChanged, this, &StoreDialog::checkInputVoiceName);
    // Must follow languageChange(), which sets a single placeholder heading; this call replaces it
    // with the two real columns. The placeholder row stays until fillVoiceList() clears the list.
    setUpVoiceList();
}

void StoreDialog::setUpVoiceList()
{
    nameAtOpening_.clear();
    cVoiceList->setColumnCount(2);
    cVoiceList->setHeaderLabels({tr("No."), tr("Voice Name")});
    cVoiceList->setColumnWidth(1, 300);
    // The sort compares text, which works because fillVoiceList() pads the numbers to three
    // places: "  9" sorts before " 10".
    cVoiceList->sortByColumn(0, Qt::AscendingOrder);
    cVoiceList->setSortingEnabled(true);
    // Keeps the user from sorting by name, which would break the match between row index and voice
    // position that StoreButton_clicked() relies on.
    cVoiceList->header()->setSectionsClickable(false);
}

ICalyxVoiceData* StoreDialog::voiceData() const
{
    return coreVoiceData(memapi());
}

int StoreDialog::currentBank() const
{
    const int row = MemBankComboBox->currentIndex();
    return row >= 0 && static_cast<std::size_t>(row) < banks_.size() ? banks_[static_cast<std::size_t>(row)] : -1;
}

void StoreDialog::execute()
{
    // The dialog can be destroyed while exec() runs its event loop, for example along with its
    // parent; the guard then turns null and deleteLater() is skipped.
    QPointer<StoreDialog> guard(this);
    if (ICalyxVoiceData* data = voiceData()) {
        short editBank = 0;
        short editVoice = 0;
        bool notRecorded = false;
        data->getEditBufferVoice(editBank, editVoice, notRecorded);
        const QString editBankName = data->bankName(editBank);
        data->ObserveEditVoiceName();
        cVoiceNameEdit->setText(data->getEditVoiceName());
        // The leading "2" and "1" are the codes Qt's SIGNAL and SLOT macros put before a
        // signature.
        memapi()->MAPI_signalSlot("2editVoiceNameChanged(const QString&, int)", this,
                                  "1OnEditVoiceNameChanged(const QString&, int)", true);
        // Banks of the same kind are recognised by the first four characters of the edit bank's
        // name, which may occur anywhere in a candidate's name.
        const QString prefix = editBankName.left(kBankPrefixLength);
        nameAtOpening_ = cVoiceNameEdit->text();
        int current = 0;
        MemBankComboBox->clear();
        banks_.clear();
        // Bank numbers are tried upwards from 0 until the first empty name, so the library's banks
        // must be numbered without gaps.
        for (short bank = 0;; ++bank) {
            const QString name = data->bankName(bank);
            if (name.isEmpty() || MemBankComboBox->count() >= kMaxBanks)
                break;
            // Skipped banks make combo rows and bank numbers differ: if banks 0 and 2 are skipped,
            // row 0 is bank 1 and row 1 is bank 3.
            if (!data->isBankEditable(bank) || !name.contains(prefix) || name.contains(QLatin1String("Current")))
                continue;
            if (name == editBankName)
                current = MemBankComboBox->count();
            MemBankComboBox->addItem(name);
            banks_.push_back(bank);
        }
        // Setting the index in code does not emit activated(), hence the explicit fillVoiceList()
        // below. If the edit bank is not listed, the first row is chosen.
        MemBankComboBox->setCurrentIndex(MemBankComboBox->count() > 0 ? current : -1);
        fillVoiceList();
    }
    exec();
    if (guard)
        deleteLater();
}

void StoreDialog::fillVoiceList()
{
    cVoiceList->clear();
    ICalyxVoiceData* data = voiceData();
    const int bank = currentBank();
    if (!data || bank < 0)
        return;
    short editBank = 0;
    short editVoice = 0;
    bool notRecorded = false;
    data->getEditBufferVoice(editBank, editVoice, notRecorded);
    for (short voice = 0;; ++voice) {
        QString category;
        const QString name = data->voiceNameCategory(static_cast<short>(bank), voice, category);
        if (name.isEmpty())
            break;
        // Voices count from 0 but are shown from 1, so voice 0 appears as "  1".
        auto* item = new QTreeWidgetItem(cVoiceList, {QString::asprintf("%3d", voice + 1), name});
        // The row with the edit voice's number is preselected in whichever bank is shown.
        if (voice == editVoice) {
            cVoiceList->setCurrentItem(item);
            item->setSelected(true);
        }
    }
}

void StoreDialog::CancelButton_clicked()
{
    reject();
}

void StoreDialog::StoreButton_clicked()
{
    ICalyxVoiceData* data = voiceData();
    QTreeWidgetItem* selected = cVoiceList->currentItem();
    const int bank = currentBank();
    // A current item need not be selected, so both are required before a voice is overwritten.
    if (!data || !selected || !selected->isSelected() || bank < 0)
        return;
    std::optional<QString> name = NS_Utilities::asciiName(cVoiceNameEdit->text());
    if (!name) {
        NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Warning,
                                  QCoreApplication::translate("@default", "CALYX-VELA ZN Editor"),
                                  QCoreApplication::translate("@default", "Use the ASCII characters only"));
        // Puts back the name read in execute() and leaves the dialog open for another try.
        cVoiceNameEdit->setText(nameAtOpening_);
        return;
    }
    int type = 0;
    QString typeName;
    data->getEditVoiceType(type, typeName);
    // A name of nothing but spaces counts as empty.
    if (QString(*name).remove(QLatin1Char(' ')).isEmpty())
        name = QStringLiteral("Untitled");
    // The name has to reach the edit buffer before the store, since storeEditBuffer() takes only a
    // bank and a position.
    data->setEditVoiceName(*name, type);
    const int position = cVoiceList->indexOfTopLevelItem(selected);
    data->storeEditBuffer(static_cast<short>(bank), static_cast<short>(position));
    accept();
}

void StoreDialog::MemBankComboBox_activated(int)
{
    fillVoiceList();
}

void StoreDialog::OnEditVoiceNameChanged(const QString& name, int)
{
    cVoiceNameEdit->setText(name);
}

void StoreDialog::checkInputVoiceName(const QString& name)
{
    const QString replaced = NS_Utilities::withBackslashForYen(name);
    // setText() emits textChanged and enters this slot again; the comparison ends the recursion
    // once there is nothing left to replace.
    if (replaced != name)
        cVoiceNameEdit->setText(replaced);
}

void StoreDialog::languageChange()
{
    setWindowTitle(tr("Store Voice"));
    StoreButton->setText(tr("Store"));
    StoreButton->setShortcut(QKeySequence(tr("Return")));
    CancelButton->setText(tr("Cancel"));
    CancelButton->setShortcut(QKeySequence(tr("Esc")));
    groupBox1->setTitle(QString());
    VoiceNameLabel->setText(tr("Voice Name:"));
    MemoryBankLabel->setText(tr("Memory Bank:"));
    cVoiceList->setHeaderLabels({tr("Column 1")});
    cVoiceList->clear();
    new QTreeWidgetItem(cVoiceList, {tr("New Item")});
}
