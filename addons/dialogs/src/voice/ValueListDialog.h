#pragma once
// The base of the arpeggio and wave selection dialogs: a list of the names of a parameter's
// values. Each highlighted value is written at once; OK keeps it, Cancel writes back the value
// read at opening. Values without a name are left out of the list, so each row keeps the value it
// shows.

#include "forms/DialogForm.h"
#include "interfaces/MemAddress.h"
#include "voice/SelectListWidgets.h"

class ValueListDialog : public DialogForm {
    Q_OBJECT

public:
    OListBox* listBox() const { return w_.list; }

public slots:
    void selectVoice(int voiceNo);
    void accept() override;
    void reject() override;
    // Writes the value of the current row; nothing without one.
    void updateFromList();

protected:
    // The widgets are named as the dialog's form names them: its outer layout and its list.
    ValueListDialog(QWidget* parent, const QString& name, const QString& layoutName, const QString& listName);

    // Writes `value` to the bound parameter.
    virtual void writeValue(int value) = 0;

    // The value, minimum and maximum of the parameter at `address` with the middle byte `mid`.
    void readValue(const MAPI_AddressEntry& address, short mid, int& value, int& minVal, int& maxVal);
    void clearList();
    void addRow(const QString& text, int value);
    // The values from..to that have a name, as the parameter at `address` with the middle byte
    // `mid` names them.
    void addNamedValues(const MAPI_AddressEntry& address, short mid, int from, int to);
    // Makes the row of `value` current where it is listed, then writes the current row's value.
    void showValue(int value);
    // Shows the list alone (no bank choice, no Monitor), runs the dialog modally and deletes it
    // later.
    void runModal();
    // The texts the two forms share, translated in the dialog's own context.
    void setCommonTexts();

    SelectListWidgets w_;
    int valueAtOpening_ = 0;

private:
    ValueRows rowValues_;
};
