#pragma once
// Stores the edit buffer's voice into the voice library under a name the user gives: a bank of
// the edit voice's kind among the editable banks, and a position in it. The name follows the edit
// buffer's name through the core's signal while the dialog exists.

#include "forms/DialogForm.h"

#include <vector>

class ICalyxVoiceData;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class StoreDialog : public DialogForm {
    Q_OBJECT

public:
    explicit StoreDialog(QWidget* parent = nullptr);

    virtual void fillVoiceList();

public slots:
    // Lists the banks and the chosen bank's voices and runs the dialog modally, then deletes it later.
    void execute();
    void CancelButton_clicked();
    void StoreButton_clicked();
    void MemBankComboBox_activated(int row);
    void OnEditVoiceNameChanged(const QString& name, int iVoiceType);
    void checkInputVoiceName(const QString& name);

protected slots:
    void languageChange();

private:
    void setUpVoiceList();
    ICalyxVoiceData* voiceData() const;
    // The library bank of the bank combo's current row, or -1 when no bank is listed.
    int currentBank() const;

    QPushButton* StoreButton;
    QPushButton* CancelButton;
    QGroupBox* groupBox1;
    QLabel* VoiceNameLabel;
    QLabel* MemoryBankLabel;
    QComboBox* MemBankComboBox;
    QLineEdit* cVoiceNameEdit;
    QTreeWidget* cVoiceList;
    std::vector<int> banks_;
    QString nameAtOpening_;
};
