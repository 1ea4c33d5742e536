#pragma once
// The widgets and layout shared by the arpeggio and wave selection dialogs: a bank label and combo
// over the value list, and a row of the Monitor check box, OK and Cancel. Also the table of the
// value each list row stands for, since values without a name are left out of the lists.

#include <QString>

#include <optional>
#include <vector>

class OListBox;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

struct SelectListWidgets {
    QLabel* textLabel1;
    QComboBox* BankCombo;
    OListBox* list;
    QCheckBox* MonitorCheck;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QVBoxLayout* layout5;
};

// Builds the widgets on `dialog`, whose outer layout is named `dialogLayoutName` and whose list
// is named `listName`.
SelectListWidgets makeSelectListWidgets(QDialog* dialog, const QString& dialogLayoutName, const QString& listName);

// Hides the bank label and combo and takes them out of the layout: the user sees the list alone.
void hideBankChoice(const SelectListWidgets& widgets);

class ValueRows {
public:
    void clear() { values_.clear(); }
    void append(int value) { values_.push_back(value); }
    // The row that shows `value`, or -1.
    int rowOf(int value) const;
    std::optional<int> valueAt(int row) const;

private:
    std::vector<int> values_;
};
