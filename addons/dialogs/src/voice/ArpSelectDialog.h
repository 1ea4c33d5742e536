#pragma once
// Chooses an arpeggio type or an audition phrase from the names of its values. The adapter binds
// the parameter through the hooks paramPath(), useParameterRange() and dialogTitle(); the form
// alone has none and writes nothing.

#include "voice/ValueListDialog.h"

class ArpSelectDialog : public ValueListDialog {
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

public slots:
    // Lists the bank of the parameter's value and runs the dialog modally, then deletes it later.
    void execute();
    void selectBank(int bankNo);
    void updateList(int arpType);
    void setArpValue(int value);
    void getArpValue(int& value, int& minVal, int& maxVal);

protected slots:
    void languageChange();

private:
    void writeValue(int value) override { setArpValue(value); }
    int parameterBound(bool maximum, int fallback);
};
