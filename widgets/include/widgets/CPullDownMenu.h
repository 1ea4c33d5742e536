#pragma once
// A drop-down list bound to one parameter: item i stands for the parameter's minimum + i, and
// choosing an item (with the mouse, the keys or the wheel) writes it.

#include "widgets/CProxyControl.h"

#include <QComboBox>

class CPullDownMenu : public QComboBox, public CProxyControl {
    Q_OBJECT

public:
    explicit CPullDownMenu(QWidget* parent = nullptr, const QString& name = QString());

    // Item texts, each followed by ";".
    void setMenuItemList(const QString& items);

protected:
    void showParameterValue() override;
};
