#pragma once
// Chooses an arpeggio type or an audition phrase from the names of its values. Each highlighted
// value is written to the bound parameter at once; OK keeps it, Cancel writes back the value read
// at opening. The adapter binds the parameter through the hooks paramPath(), useParameterRange()
// and dialogTitle(); the form alone has none and writes nothing.

#include "forms/DialogForm.h"
#include "voice/SelectListWidgets.h"



class ArpSelectDialog : public DialogForm {
    Q_OBJECT

public:
    // The value that stands for no arpeggio type.
    static constexpr int kNoType = 16383;

    explicit ArpSelectDialog(QWidget* parent = nullptr);

    virtual QString paramPath() const { return {}; }
    virtual bool useParameterRange() const { return false; }
    virtual int userMinValue();
    virtual int userMaxValue();
    virtual int presetMinValue();
    virtual int presetMaxValue();
    virtual QString dialogTitle() const { return {}; }

    OListBox* listBox() const { return w_.list; }

public slots:
    // Lists the bank of the parameter's value and runs the dialog modally, then deletes it later.
    void execute();
    void selectBank(int bankNo);
    void updateList(int arpType);
    void selectVoice(int voiceNo);
    void setArpValue(int value);
    void getArpValue(int& value, int& minVal, int& maxVal);
    void accept() override;
    void reject() override;
    // Writes the value of the current row; nothing without one.
    void updateFromList();

protected slots:
    void languageChange();

private:
    int parameterBound(bool maximum, int fallback);

    SelectListWidgets w_;
    int valueAtOpening_ = 0;
    ValueRows rowValues_;
};
