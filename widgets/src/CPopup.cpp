/*
 * Shows the label of a parameter's value and lets the user pick another from a list, by key or by
 * wheel. List choices, Up, Down and the wheel go through choose, which commits the value and
 * signals a change. Label indexes and values differ by the parameter's minimum, which is added or
 * subtracted where one becomes the other. The text is worked out at paint time, so a new value
 * needs only a repaint.
 */
#include "widgets/CPopup.h"

#include "ControlInput.h"
#include "ItemList.h"
#include "PopupList.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

CPopup::CPopup(QWidget* parent, const QString& name)
    : COnOffButton(parent, name)
{
    // Not checkable, so a click just emits clicked and opens the list, without a toggle writing
    // the parameter.
    setCheckable(false);
    setParameterRange(0, 0);
    connect(this, &QAbstractButton::clicked, this, &CPopup::openList);
}

void CPopup::setLabels(const QString& labels)
{
    m_labels = NS_Widgets::splitItemList(labels);
    fitRangeToItems(int(m_labels.size()));
    update();
}

void CPopup::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CPopup::setButtonTextColor(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void CPopup::setGreyOnDisable(bool grey)
{
    m_greyOnDisable = grey;
    update();
}

void CPopup::setEnableFocusRect(bool enable)
{
    m_focusRect = enable;
    update();
}

QString CPopup::currentText() const
{
    // With a minimum of 10, value 12 gives index 2, the third label.
    const int index = parameterValue() - parameterMinimum();
    return index >= 0 && index < m_labels.size() ? m_labels[index] : QString::number(parameterValue());
}

QWidget* CPopup::openedList() const
{
    return m_list;
}

void CPopup::openList()
{
    // m_list is a QPointer and turns null when the list is deleted; until then a second call does
    // nothing.
    if (m_labels.isEmpty() || m_list)
        return;
    NS_Widgets::PopupList::Look look;
    look.columns = m_columns;
    look.cellWidth = m_labelSizeToContents ? 0 : width();
    look.markCurrent = m_grouping;
    look.text = m_textColour.isValid() ? m_textColour : palette().color(QPalette::ButtonText);
    look.background = palette().color(QPalette::Window);
    look.highlight = focusColor().isValid() ? focusColor() : look.text;
    m_list = new NS_Widgets::PopupList(this, m_labels, parameterValue() - parameterMinimum(), look);
    connect(m_list, &NS_Widgets::PopupList::chosen, this, [this](int index) { choose(parameterMinimum() + index); });
    m_list->show();
    m_list->setFocus();
}

void CPopup::choose(int value)
{
    // At the end of the range Down asks for one more, the value is clamped back, and nothing is
    // written or signalled.
    if (commitValue(value))
        emit selectionChanged(parameterValue());
}

void CPopup::showParameterValue()
{
    update();
}

void CPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (combinedImage().isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        drawFace(painter);
    QColor text = m_textColour.isValid() ? m_textColour : palette().color(QPalette::ButtonText);
    if (!isEnabled() && m_greyOnDisable)
        text = QColor(128, 128, 128);
    painter.setPen(text);
    painter.drawText(rect().adjusted(1, 0, -1, 0), int(m_alignment), currentText());
    if (m_focusRect && hasFocus()) {
        painter.setPen(focusColor().isValid() ? focusColor() : text);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: openList(); break;
    case Qt::Key_Up: choose(parameterValue() - 1); break;
    case Qt::Key_Down: choose(parameterValue() + 1); break;
    // Goes past COnOffButton's handler, as Return and Enter are dealt with above.
    default: QPushButton::keyPressEvent(event); return;
    }
    event->accept();
}

void CPopup::wheelEvent(QWheelEvent* event)
{
    // Wheel up goes to the item above, as Up does.
    const int notches = NS_Widgets::wheelNotches(event, m_wheelRemainder);
    if (notches != 0)
        choose(parameterValue() - notches);
    // Accepted even when the value stays, so a parent does not scroll at the end of the list.
    event->accept();
}
