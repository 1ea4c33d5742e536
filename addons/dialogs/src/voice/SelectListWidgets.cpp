/*
 * Builds the widgets the list dialogs have in common and translates between list rows and
 * parameter values. The caller gets plain pointers, while the dialog owns the widgets as their
 * parent. ValueRows keeps its values in row order, so an index into values_ is a row number.
 */
#include "voice/SelectListWidgets.h"

#include "voice/OListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SelectListWidgets makeSelectListWidgets(QDialog* dialog, const QString& dialogLayoutName, const QString& listName)
{
    SelectListWidgets w{};
    auto* dialogLayout = new QVBoxLayout(dialog);
    dialogLayout->setObjectName(dialogLayoutName);
    dialogLayout->setContentsMargins(11, 11, 11, 11);
    dialogLayout->setSpacing(6);
    // Created without a parent; addLayout at the end hands it to the dialog's layout. layout4 is
    // handed over to this one in the same way.
    w.layout5 = new QVBoxLayout();
    w.layout5->setObjectName(QStringLiteral("layout5"));
    w.layout5->setSpacing(6);
    w.textLabel1 = new QLabel(dialog);
    w.textLabel1->setObjectName(QStringLiteral("textLabel1"));
    w.BankCombo = new QComboBox(dialog);
    w.BankCombo->setObjectName(QStringLiteral("BankCombo"));
    w.list = new OListBox(dialog);
    w.list->setObjectName(listName);
    auto* layout4 = new QHBoxLayout();
    layout4->setObjectName(QStringLiteral("layout4"));
    layout4->setSpacing(6);
    w.MonitorCheck = new QCheckBox(dialog);
    w.MonitorCheck->setObjectName(QStringLiteral("MonitorCheck"));
    w.OKButton = new QPushButton(dialog);
    w.OKButton->setObjectName(QStringLiteral("OKButton"));
    w.CancelButton = new QPushButton(dialog);
    w.CancelButton->setObjectName(QStringLiteral("CancelButton"));
    layout4->addWidget(w.MonitorCheck);
    layout4->addWidget(w.OKButton);
    layout4->addWidget(w.CancelButton);
    w.layout5->addWidget(w.textLabel1);
    w.layout5->addWidget(w.BankCombo);
    w.layout5->addWidget(w.list);
    w.layout5->addLayout(layout4);
    dialogLayout->addLayout(w.layout5);
    return w;
}

void hideBankChoice(const SelectListWidgets& widgets)
{
    widgets.BankCombo->hide();
    widgets.textLabel1->hide();
    // Removal from the layout does not delete the widgets: they stay hidden children of the dialog
    // and their pointers remain valid.
    widgets.layout5->removeWidget(widgets.BankCombo);
    widgets.layout5->removeWidget(widgets.textLabel1);
}

// For the values 0, 5, 9 the value 5 gives row 1 and 7 gives -1. A value present twice gives its
// first row.
int ValueRows::rowOf(int value) const
{
    const auto row = std::find(values_.begin(), values_.end(), value);
    return row == values_.end() ? -1 : static_cast<int>(row - values_.begin());
}

std::optional<int> ValueRows::valueAt(int row) const
{
    // A list without a current row reports -1, which ends here as no value.
    if (row < 0 || static_cast<std::size_t>(row) >= values_.size())
        return std::nullopt;
    return values_[static_cast<std::size_t>(row)];
}
