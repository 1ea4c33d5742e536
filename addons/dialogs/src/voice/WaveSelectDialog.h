#pragma once
// Chooses the wave of the current drum key or of one element (1 to 4) of a normal voice from the
// names of the wave values. The adapter binds the parameter through paramPath() and gives the
// element with setElement() before execute().

#include "voice/ValueListDialog.h"

class WaveSelectDialog : public ValueListDialog {
    Q_OBJECT

public:
    explicit WaveSelectDialog(QWidget* parent = nullptr);

    virtual QString paramPath() const { return {}; }
    virtual void setElement(int element);

public slots:
    void execute();
    void updateList(int waveType);
    void setWaveValue(int value);
    void getWaveValue(int& value, int& minVal, int& maxVal);

protected slots:
    void languageChange();

private:
    void writeValue(int value) override { setWaveValue(value); }
    // The drum key: the middle byte is then the core's current drum key.
    void clearElement() { element_ = 0; }

    int minimum_ = 0;
    int maximum_ = 0;
    int middleByte_ = 0;
    int element_ = 0;
};
