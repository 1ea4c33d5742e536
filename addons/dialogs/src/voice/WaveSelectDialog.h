#pragma once
// Chooses the wave of the current drum key or of one element (1 to 4) of a normal voice from the
// names of the wave values. Each highlighted wave is written at once; OK keeps it, Cancel writes
// back the wave read at opening. The adapter binds the parameter through paramPath() and gives
// the element with setElement() before execute().

#include "forms/DialogForm.h"
#include "voice/SelectListWidgets.h"



class WaveSelectDialog : public DialogForm {
    Q_OBJECT

public:
    explicit WaveSelectDialog(QWidget* parent = nullptr);

    virtual QString paramPath() const { return {}; }
    virtual void setElement(int element);

    OListBox* listBox() const { return w_.list; }

public slots:
    void execute();
    void updateList(int waveType);
    void selectVoice(int voiceNo);
    void setWaveValue(int value);
    void getWaveValue(int& value, int& minVal, int& maxVal);
    void accept() override;
    void reject() override;
    void updateFromList();

protected slots:
    void languageChange();

private:
    // The drum key: the middle byte is then the core's current drum key.
    void clearElement() { element_ = 0; }

    SelectListWidgets w_;
    int valueAtOpening_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
    int middleByte_ = 0;
    int element_ = 0;
    ValueRows rowValues_;
};
