#pragma once
// The "Voice List" browser of the Window menu: a bank, a sub-bank and a program list under a
// search-mode choice, with a Monitor check box. Its lists hold fixed texts; it reads and writes
// nothing of the core, and OK and Cancel only close it. Choosing a part's voice is VoiceList's
// job.

#include "forms/DialogForm.h"

class OListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class VoiceListCategory : public DialogForm {
    Q_OBJECT

public:
    explicit VoiceListCategory(QWidget* parent = nullptr);

public slots:
    // Runs the dialog modally, then deletes it later.
    void execute();

protected slots:
    void languageChange();

private:
    QLabel* textLabel1;
    OListBox* listBox2;
    QLabel* textLabel2;
    OListBox* listBox3;
    QComboBox* CategoryComboBox;
    QLabel* textLabel3;
    OListBox* listBox4;
    QCheckBox* MonitorCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};
