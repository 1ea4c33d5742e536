#pragma once
// A selector bound to one parameter: it shows the label of the parameter's value and opens a list
// of all labels on a click, Space, Return or Enter; Up/Down and the wheel step to the neighbouring
// item. Label i stands for the parameter's minimum + i. Values without a label show as numbers.
// Every choice of the user that changes the value writes the parameter and then emits
// selectionChanged with the new value; changes from elsewhere only redraw.

#include "widgets/COnOffButton.h"

#include <QPointer>
#include <algorithm>
#include <QStringList>

namespace NS_Widgets {
class PopupList;
}

class CPopup : public COnOffButton {
    Q_OBJECT
    Q_PROPERTY(bool enableFocusRect READ enableFocusRect WRITE setEnableFocusRect)

public:
    explicit CPopup(QWidget* parent = nullptr, const QString& name = QString());

    // Item texts, each followed by ";" ("Hall1;Hall2;Room;").
    void setLabels(const QString& labels);
    QStringList labels() const { return m_labels; }
    void setColumnsCount(int columns) { m_columns = std::max(1, columns); }
    int columnsCount() const { return m_columns; }
    void setAlignment(Qt::Alignment alignment);
    void setButtonTextColor(const QColor& colour);
    // Grouping marks the current item in the opened list besides highlighting it.
    void setGrouping(bool grouping) { m_grouping = grouping; }
    // The list's items as wide as the widest label; otherwise as wide as the button.
    void setLabelSizeToContents(bool toContents) { m_labelSizeToContents = toContents; }
    // A disabled popup with grey on disable shows its text grey, else in its own colour.
    void setGreyOnDisable(bool grey);
    void setEnableFocusRect(bool enable);
    bool enableFocusRect() const { return m_focusRect; }

    QString currentText() const;
    // Opens the list (nothing when there are no labels).
    void openList();
    QWidget* openedList() const;

signals:
    void selectionChanged(int value);

protected:
    void showParameterValue() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void choose(int value);

    QStringList m_labels;
    QPointer<NS_Widgets::PopupList> m_list;
    QColor m_textColour;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_columns = 1;
    int m_wheelRemainder = 0;
    bool m_grouping = false;
    bool m_labelSizeToContents = false;
    bool m_greyOnDisable = false;
    bool m_focusRect = false;
};
