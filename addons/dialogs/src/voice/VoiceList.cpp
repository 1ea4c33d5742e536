/*
 * Lets the user pick a part's voice by bank or by category and writes the highlighted voice to the
 * part at once. execute() notes the part's current voice, loads tables of the banks and named
 * voices, fills the widgets for the saved search mode and runs the dialog. BankComboBox holds
 * banks in one mode and categories in the other, so selection() interprets the rows by the mode
 * before setupAudition() passes the voice to setMemAPI(). OK writes the choice once more and saves
 * the mode; Cancel writes back the voice noted at opening. setChannel() has to come before
 * execute().
 */
#include "voice/VoiceList.h"

#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "interfaces/SettingsKeys.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kPrograms = 128;
// Row 1 of the search mode combo, Category, applies until a mode has been saved.
constexpr int kDefaultSearchMode = 1;
// The display-text kind of a numbered voice name.
constexpr int kVoiceNameText = 7;

struct Category {
    const char* name;
    const char* code;
};

// The order fixes the rows of the category combo, and the codes are compared with those the core
// reports for the voices.
constexpr std::array<Category, 17> kCategories{{
    {"-------", "--"},        {"A.Piano", "Ap"},      {"Keyboard", "Kb"},      {"Organ", "Or"},
    {"Guitar/Plucked", "Gt"}, {"Bass", "Ba"},         {"Strings", "St"},       {"Brass", "Br"},
    {"Reed/Pipe", "Rp"},      {"Syn.Lead", "Ld"},     {"Syn.Pad/Choir", "Pd"}, {"Syn.Comp", "Sc"},
    {"Chromatic Perc", "Cp"}, {"Drum/Perc", "Dr"},    {"Sound Effect", "Se"},  {"Musical FX", "Me"},
    {"Combination", "Co"},
}};
// The row of a code outside the table: the voices with an empty code.
constexpr int kUnknownCategory = static_cast<int>(kCategories.size());

// A row outside the table gives an empty string, so asking showCategory() for kUnknownCategory
// lists the voices with an empty code.
QString categoryCode(int row)
{
    return row >= 0 && row < kUnknownCategory ? QString::fromLatin1(kCategories[static_cast<std::size_t>(row)].code)
                                              : QString();
}

int categoryRow(const QString& code)
{
    for (int row = 0; row < kUnknownCategory; ++row)
        if (code == QLatin1String(kCategories[static_cast<std::size_t>(row)].code))
            return row;
    return kUnknownCategory;
}

QString partAddress(const char* parameter)
{
    return QStringLiteral("00kMixPart/") + QLatin1String(parameter);
}

QSettings settings()
{
    // QSettings cannot be copied; returning the temporary directly works because C++17 constructs
    // it in place at the caller.
    return QSettings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct));
}

} // namespace

VoiceList::VoiceList(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("VoiceList"));
    auto* voiceListLayout = new QVBoxLayout(this);
    voiceListLayout->setObjectName(QStringLiteral("VoiceListLayout"));
    voiceListLayout->setContentsMargins(11, 11, 11, 11);
    voiceListLayout->setSpacing(6);
    auto* layout13 = new QVBoxLayout();
    layout13->setObjectName(QStringLiteral("layout13"));
    layout13->setSpacing(6);
    auto* unnamedLayout = new QHBoxLayout();
    unnamedLayout->setObjectName(QStringLiteral("unnamedLayout"));
    unnamedLayout->setSpacing(6);
    SearchModeComboBox = new QComboBox(this);
    SearchModeComboBox->setObjectName(QStringLiteral("SearchModeComboBox"));
    BankComboBox = new QComboBox(this);
    BankComboBox->setObjectName(QStringLiteral("BankComboBox"));
    unnamedLayout->addWidget(SearchModeComboBox);
    unnamedLayout->addWidget(BankComboBox);
    layout13->addLayout(unnamedLayout);
    VoiceListBox = new OListBox(this);
    VoiceListBox->setObjectName(QStringLiteral("VoiceListBox"));
    VoiceListBox->setMinimumHeight(200);
    layout13->addWidget(VoiceListBox);
    voiceListLayout->addLayout(layout13);
    auto* layout15 = new QHBoxLayout();
    layout15->setObjectName(QStringLiteral("layout15"));
    layout15->setSpacing(6);
    AuditionCheckBox = new QCheckBox(this);
    AuditionCheckBox->setObjectName(QStringLiteral("AuditionCheckBox"));
    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout15->addWidget(AuditionCheckBox);
    layout15->addStretch();
    layout15->addWidget(OKButton);
    layout15->addWidget(CancelButton);
    voiceListLayout->addLayout(layout15);
    setMaximumWidth(300);
    languageChange();
    resize(QSize(273, 313).expandedTo(minimumSizeHint()));

    connect(OKButton, &QPushButton::clicked, this, &VoiceList::accept);
    connect(CancelButton, &QPushButton::clicked, this, &VoiceList::reject);
    // activated() fires for the user's choices alone, so showBank() and showCategory() can set the
    // combo's index without coming back through selectBank().
    connect(BankComboBox, &QComboBox::activated, this, &VoiceList::selectBank);
    connect(VoiceListBox, &QListWidget::currentRowChanged, this, &VoiceList::selectVoice);
    connect(AuditionCheckBox, &QCheckBox::stateChanged, this, &VoiceList::selectVoice);
    connect(SearchModeComboBox, &QComboBox::activated, this, &VoiceList::selectSearchMode);
}

void VoiceList::execute()
{
    QPointer<VoiceList> guard(this);
    // A parameter whose address is not found keeps -1, which matches no row, and the display then
    // falls back to a first voice.
    msbAtOpening_ = programAtOpening_ = lsbAtOpening_ = -1;
    // Must run before the list is filled, because selecting a row there already writes to the part
    // and Cancel needs the earlier values.
    getMemAPI(programAtOpening_, lsbAtOpening_, msbAtOpening_);
    SearchModeComboBox->clear();
    SearchModeComboBox->addItem(QStringLiteral("Bank"));
    SearchModeComboBox->addItem(QStringLiteral("Category"));
    mode_ = settings().value(QString::fromLatin1(SettingsKeys::kVoiceSeachMode), kDefaultSearchMode).toInt();
    // A saved mode outside the combo falls back to row 0; from here on searchMode() reads the
    // combo, not the setting.
    SearchModeComboBox->setCurrentIndex(mode_ >= 0 && mode_ < SearchModeComboBox->count() ? mode_ : 0);
    if (!memapi()) {
        deleteLater();
        return;
    }
    // The signals have to be connected before the emit on the next line, or the core would miss
    // it.
    connectCore(true);
    emit getVoiceParameterData();
    loadVoiceData();
    if (searchMode() == 0) {
        fillBankCombo();
        showBank(programAtOpening_, lsbAtOpening_, msbAtOpening_);
    } else {
        fillCategoryCombo();
        showVoiceInCategory(programAtOpening_, lsbAtOpening_, msbAtOpening_);
    }
    AuditionCheckBox->hide();
    exec();
    // If the dialog was destroyed during exec(), its members, including what connectCore() uses,
    // must not be touched.
    if (guard) {
        connectCore(false);
        deleteLater();
    }
}

void VoiceList::connectCore(bool connect)
{
    // Links the core to the three signals that mark the dialog's course: get at opening, reset on
    // Cancel, delete on OK.
    memapi()->MAPI_slotSignal("1getVoiceParameterData()", this, "2getVoiceParameterData()", connect);
    memapi()->MAPI_slotSignal("1resetVoiceParameterData()", this, "2resetVoiceParameterData()", connect);
    memapi()->MAPI_slotSignal("1deleteVoiceParameterData()", this, "2deleteVoiceParameterData()", connect);
}

void VoiceList::setChannel(int channel)
{
    part_ = channel;
}

// Builds two groups of parallel tables. lsbs_ and msbs_ are indexed by bank row; voices_,
// categoryCodes_ and displayTexts_ share a voice index. Entries of a group must be added together.
void VoiceList::loadVoiceData()
{
    lsbs_.clear();
    msbs_.clear();
    knownRows_.clear();
    bankNames_.clear();
    voices_.clear();
    categoryCodes_.clear();
    displayTexts_.clear();
    rowIndex_.clear();
    // If the core object does not offer the voice interface, the tables stay empty and the list
    // shows no voices.
    auto* data = dynamic_cast<ICalyxVoiceData*>(memapi()->MAPI_qself());
    if (!data)
        return;
    for (short row = 0;; ++row) {
        short bank = 0;
        short msb = 0;
        short lsb = 0;
        const QString name = data->nthDisplayBank(row, bank, msb, lsb);
        if (name.isEmpty())
            break;
        lsbs_.push_back(lsb);
        msbs_.push_back(msb);
        knownRows_.insert(row, bank);
        bankNames_.insert(row, name);
        const QString shortName = data->shortBankName(msb, lsb);
        for (int program = 0; program < kPrograms; ++program) {
            QString category;
            data->voiceNameCategory(bank, static_cast<short>(program), category);
            QString numbered;
            memapi()->MAPI_displayText(static_cast<short>(part_), kVoiceNameText, &numbered, nullptr, program, 0, lsb,
                                       msb);
            // Unnamed programs take no voice index. If the first bank names only programs 0, 1 and
            // 5, program 0 of the second bank has index 3, so a program number has to be read from
            // voices_.
            if (numbered.isEmpty())
                continue;
            voices_.push_back({program, row});
            categoryCodes_.push_back(category);
            displayTexts_.push_back(shortName + QLatin1Char('-') + numbered);
        }
    }
}

// Returns 0 when nothing matches, which is also the index of the first voice. Callers cannot tell
// the two apart and must check that the tables are not empty.
int VoiceList::findVoiceIndex(int voice, int lsb, int msb) const
{
    for (std::size_t row = 0; row < lsbs_.size(); ++row) {
        if (lsbs_[row] != lsb || msbs_[row] != msb)
            continue;
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].program == voice && voices_[i].bankRow == static_cast<int>(row))
                return static_cast<int>(i);
    }
    return 0;
}

int VoiceList::searchMode() const
{
    return SearchModeComboBox->currentIndex();
}

void VoiceList::fillBankCombo()
{
    BankComboBox->clear();
    // Combo rows are used as indexes into lsbs_ and msbs_, so bankNames_ has to be iterated in
    // ascending row order.
    for (const QString& name : bankNames_)
        BankComboBox->addItem(name);
}

void VoiceList::fillCategoryCombo()
{
    BankComboBox->clear();
    for (const Category& category : kCategories)
        BankComboBox->addItem(QString::fromLatin1(category.name));
}

// Shows the bank with this LSB and MSB and makes the voice current. For voice 40 in a bank of 30
// voices it calls itself for program 0 of the first bank; isFirstVoice is then true, which stops a
// second fallback.
void VoiceList::showBank(int voice, int lsb, int msb)
{
    if (memapi()) {
        int row = -1;
        for (std::size_t r = 0; r < lsbs_.size() && row < 0; ++r)
            if (msbs_[r] == msb && lsbs_[r] == lsb)
                row = static_cast<int>(r);
        // Falls back to program 0 of the first bank, once: with no bank at all, or a first bank
        // without voices, the list stays empty.
        const bool isFirstVoice = !lsbs_.empty() && voice == 0 && lsb == bankLsb(0) && msb == bankMsb(0);
        if (row < 0) {
            VoiceListBox->clear();
            if (!lsbs_.empty() && !isFirstVoice) {
                showBank(0, bankLsb(0), bankMsb(0));
                setupAudition();
                return;
            }
        } else {
            BankComboBox->setCurrentIndex(row);
            // Without the blocker, clearing and refilling could emit row changes and write voices
            // the user did not choose. It ends with this branch, so signals work again below.
            const QSignalBlocker blocker(VoiceListBox);
            VoiceListBox->clear();
            for (int program = 0; program < kPrograms; ++program) {
                QString text;
                memapi()->MAPI_displayText(static_cast<short>(part_), kVoiceNameText, &text, nullptr, program, 0,
                                           static_cast<short>(lsb), static_cast<short>(msb));
                // Stops at the first unnamed program instead of skipping it, so that the list row
                // equals the program number, as selection() assumes in bank mode.
                if (text.isEmpty())
                    break;
                VoiceListBox->addItem(text);
            }
        }
        if (row >= 0 && (voice < 0 || voice >= VoiceListBox->count()) && !isFirstVoice) {
            showBank(0, bankLsb(0), bankMsb(0));
            setupAudition();
            return;
        }
        // Signals are live here: the change of row reaches selectVoice() and writes the voice to
        // the part.
        if (row >= 0 && voice >= 0 && voice < VoiceListBox->count())
            VoiceListBox->setCurrentRow(voice);
    }
    OKButton->setEnabled(VoiceListBox->count() > 0);
}

// Lists the voices whose code belongs to the category and makes voiceIndex current, or the first
// row if that voice is not among them. An empty category leaves the part's voice unchanged.
void VoiceList::showCategory(int voiceIndex, int category)
{
    rowIndex_.clear();
    const QSignalBlocker blocker(VoiceListBox);
    VoiceListBox->clear();
    // kUnknownCategory is 17 while the filled combo has rows 0 to 16, so for that category the
    // combo keeps its index.
    if (category < BankComboBox->count())
        BankComboBox->setCurrentIndex(category);
    const QString code = categoryCode(category);
    int current = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (categoryCodes_[i] != code)
            continue;
        if (static_cast<int>(i) == voiceIndex)
            current = static_cast<int>(rowIndex_.size());
        // rowIndex_ leads from a list row back to the voice index: if voices 4, 9 and 20 match,
        // row 1 stands for voice 9.
        rowIndex_.push_back(static_cast<int>(i));
        VoiceListBox->addItem(displayTexts_[i]);
    }
    if (!rowIndex_.empty()) {
        VoiceListBox->setCurrentRow(current);
        // The blocker lasts to the end of the method, so the row change is not signalled and the
        // voice has to be written by this call.
        selectVoice(current);
    }
    OKButton->setEnabled(VoiceListBox->count() > 0);
}

void VoiceList::showVoiceInCategory(int voice, int lsb, int msb)
{
    const int index = findVoiceIndex(voice, lsb, msb);
    // With no voices loaded, index 0 lies outside the table and the unknown category is shown.
    const int row = static_cast<std::size_t>(index) < categoryCodes_.size()
                        ? categoryRow(categoryCodes_[static_cast<std::size_t>(index)])
                        : kUnknownCategory;
    showCategory(index, row);
}

bool VoiceList::selectedCategoryVoice(int* voice, int* bankRow) const
{
    const int row = VoiceListBox->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= rowIndex_.size())
        return false;
    const Voice& entry = voices_[static_cast<std::size_t>(rowIndex_[static_cast<std::size_t>(row)])];
    *voice = entry.program;
    *bankRow = entry.bankRow;
    return true;
}

// Gives the program and bank row of the highlighted voice in either mode, or false if there is
// none. On false the outputs may still have been overwritten, so they must not be used.
bool VoiceList::selection(int* voice, int* bankRow) const
{
    if (searchMode() != 0)
        return selectedCategoryVoice(voice, bankRow);
    *bankRow = BankComboBox->currentIndex();
    *voice = VoiceListBox->currentRow();
    return *voice >= 0 && knownRows_.contains(*bankRow);
}

void VoiceList::selectBank(int bankNo)
{
    // In category mode bankNo is a category row. Voice index 0 asks for the first voice overall,
    // which in other categories ends up as their first row.
    if (searchMode() != 0)
        showCategory(0, bankNo);
    else if (bankNo >= 0 && static_cast<std::size_t>(bankNo) < lsbs_.size())
        showBank(0, bankLsb(bankNo), bankMsb(bankNo));
}

void VoiceList::selectVoice(int)
{
    setupAudition();
}

void VoiceList::setupAudition()
{
    int voice = 0;
    int bankRow = 0;
    if (selection(&voice, &bankRow))
        setMemAPI(voice, bankLsb(bankRow), bankMsb(bankRow), false);
}

// Writes the voice to the part. The bank bytes are written on a difference or on request, the
// program number whenever its address is found.
void VoiceList::setMemAPI(int voice, int lsb, int msb, bool bForceUpdate)
{
    IMemAPI* memAPI = memapi();
    if (!memAPI)
        return;
    const auto msbAddress = firstParameterAddress(memAPI, partAddress("kPartBankSelMSB"));
    const auto lsbAddress = firstParameterAddress(memAPI, partAddress("kPartBankSelLSB"));
    const auto mid = static_cast<short>(part_);
    bool changed = false;
    // One differing byte is enough to write both: going from MSB 5, LSB 0 to MSB 5, LSB 1 sends
    // the two again.
    if (msbAddress && memAPI->MAPI_getValue(msbAddress->hi, msbAddress->lo, mid, 0, nullptr) != msb)
        changed = true;
    else if (lsbAddress && memAPI->MAPI_getValue(lsbAddress->hi, lsbAddress->lo, mid, 0, nullptr) != lsb)
        changed = true;
    if (bForceUpdate || changed) {
        if (msbAddress)
            memAPI->MAPI_setValue(msbAddress->hi, msbAddress->lo, mid, msb, 0, 1);
        if (lsbAddress)
            memAPI->MAPI_setValue(lsbAddress->hi, lsbAddress->lo, mid, lsb, 0, 1);
    }
    // Comes after the bank bytes, so that the program number is set with the new bank already in
    // place.
    if (const auto program = firstParameterAddress(memAPI, partAddress("kPartPrgNo")))
        memAPI->MAPI_setValue(program->hi, program->lo, mid, voice, 0, 1);
}

void VoiceList::getMemAPI(int& voice, int& lsb, int& msb)
{
    // Without a core the outputs stay as the caller set them, as does an output whose address is
    // not found.
    IMemAPI* memAPI = memapi();
    if (!memAPI)
        return;
    const auto mid = static_cast<short>(part_);
    const auto read = [&](const char* parameter, int& out) {
        if (const auto address = firstParameterAddress(memAPI, partAddress(parameter)))
            out = memAPI->MAPI_getValue(address->hi, address->lo, mid, 0, nullptr);
    };
    read("kPartPrgNo", voice);
    read("kPartBankSelMSB", msb);
    read("kPartBankSelLSB", lsb);
}

void VoiceList::accept()
{
    int voice = 0;
    int bankRow = 0;
    // With nothing selected, OK has no effect and the dialog stays open.
    if (!selection(&voice, &bankRow))
        return;
    // The forced update sends the bank bytes again even if highlighting the voice has already set
    // them.
    setMemAPI(voice, bankLsb(bankRow), bankMsb(bankRow), true);
    settings().setValue(QString::fromLatin1(SettingsKeys::kVoiceSeachMode), searchMode());
    emit deleteVoiceParameterData();
    DialogForm::accept();
}

void VoiceList::reject()
{
    // Highlighting has already changed the part, so Cancel has to write the earlier voice back,
    // bank bytes included.
    setMemAPI(programAtOpening_, lsbAtOpening_, msbAtOpening_, true);
    emit resetVoiceParameterData();
    DialogForm::reject();
}

void VoiceList::selectSearchMode(int mode)
{
    // activated() also fires when the current entry is chosen again; returning here keeps the list
    // and its selection.
    if (mode == mode_)
        return;
    mode_ = mode;
    if (mode != 0) {
        // The rows have to be read before fillCategoryCombo() replaces the banks. selection()
        // would not do, since the combo already shows the new mode while the list still holds the
        // old one's rows.
        const int voice = VoiceListBox->currentRow();
        const int row = BankComboBox->currentIndex();
        const bool known = row >= 0 && static_cast<std::size_t>(row) < lsbs_.size();
        fillCategoryCombo();
        // With an unknown bank, -1 matches no entry and findVoiceIndex() settles on the first
        // voice.
        showVoiceInCategory(voice, known ? bankLsb(row) : -1, known ? bankMsb(row) : -1);
    } else {
        int voice = 0;
        int row = 0;
        // Reads the voice through rowIndex_, which still describes the category list; without a
        // selection the first bank's program 0 is used.
        if (!selectedCategoryVoice(&voice, &row)) {
            voice = 0;
            row = 0;
        }
        fillBankCombo();
        const bool known = static_cast<std::size_t>(row) < lsbs_.size();
        showBank(voice, known ? bankLsb(row) : -1, known ? bankMsb(row) : -1);
    }
}

void VoiceList::languageChange()
{
    setWindowTitle(tr("Voice List"));
    AuditionCheckBox->setText(tr("Monitor"));
    OKButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
}
