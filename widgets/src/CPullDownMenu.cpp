/*
 * Shows a parameter value as a combo box in which item i stands for the minimum plus i, so with a
 * minimum of 3 the value 4 selects item 1.
 */
#include "widgets/CPullDownMenu.h"

#include "ItemList.h"

CPullDownMenu::CPullDownMenu(QWidget* parent, const QString& name)
    : QComboBox(parent)
    , CProxyControl(0, 0)
{
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            commitValue(parameterMinimum() + index);
    });
}

void CPullDownMenu::setMenuItemList(const QString& items)
{
    const QStringList texts = NS_Widgets::splitItemList(items);
    fitRangeToItems(int(texts.size()));
    {
        // Filling an empty combo box selects its first item; unblocked, that signal would commit
        // the minimum.
        const QSignalBlocker quiet(this);
        clear();
        addItems(texts);
    }
    refreshFromParameter();
}

void CPullDownMenu::showParameterValue()
{
    // A value past the listed items shows no item rather than a wrong one.
    const int index = parameterValue() - parameterMinimum();
    setCurrentIndex(index < count() ? index : -1);
}
