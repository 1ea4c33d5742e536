#pragma once
// Chooses the voice of one part, bank by bank or by voice category. Each highlighted voice is
// written to the part at once (bank select MSB and LSB only when the bank changes, then the
// program), so the device sounds it while the user browses; OK keeps it, Cancel writes back the
// voice the part had at opening.

#include "forms/DialogForm.h"

#include <QMap>
#include <QString>

#include <vector>

class OListBox;
class QCheckBox;
class QComboBox;
class QPushButton;

class VoiceList : public DialogForm {
    Q_OBJECT

public:
    explicit VoiceList(QWidget* parent = nullptr);

    OListBox* listBox() const { return VoiceListBox; }

public slots:
    void execute();
    void setChannel(int channel);
    void selectBank(int bankNo);
    void selectVoice(int voiceNo);
    void setupAudition();
    void setMemAPI(int voice, int lsb, int msb, bool bForceUpdate = false);
    void getMemAPI(int& voice, int& lsb, int& msb);
    void accept() override;
    void reject() override;
    void selectSearchMode(int mode);

signals:
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();

protected slots:
    void languageChange();

private:
    struct Voice {
        int program;
        int bankRow;
    };

    void connectCore(bool connect);
    void loadVoiceData();
    int findVoiceIndex(int voice, int lsb, int msb) const;
    int searchMode() const;
    void fillBankCombo();
    void showBank(int voice, int lsb, int msb);
    void fillCategoryCombo();
    void showCategory(int voiceIndex, int category);
    void showVoiceInCategory(int voice, int lsb, int msb);
    bool selectedCategoryVoice(int* voice, int* bankRow) const;
    // The program and bank row chosen in the current mode; false without a choice.
    bool selection(int* voice, int* bankRow) const;
    int bankLsb(int row) const { return lsbs_[static_cast<std::size_t>(row)]; }
    int bankMsb(int row) const { return msbs_[static_cast<std::size_t>(row)]; }

    QComboBox* SearchModeComboBox;
    QComboBox* BankComboBox;
    OListBox* VoiceListBox;
    QCheckBox* AuditionCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    int part_ = 0;
    int msbAtOpening_ = -1;
    int programAtOpening_ = -1;
    int lsbAtOpening_ = -1;
    int mode_ = 0;
    std::vector<int> lsbs_;
    std::vector<int> msbs_;
    QMap<int, int> knownRows_;
    QMap<int, QString> bankNames_;
    // Every named voice of every listed bank, in bank-row and program order, with its category
    // code and display text.
    std::vector<Voice> voices_;
    std::vector<QString> categoryCodes_;
    std::vector<QString> displayTexts_;
    // Category mode: the flat voice index of each list row.
    std::vector<int> rowIndex_;
};
