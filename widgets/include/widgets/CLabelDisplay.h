#pragma once
// A text display that shows when it has the keyboard focus: its text turns to the focus colour,
// or with inverse colour on focus the focus colour fills it and the text takes its background
// colour. Its text is set with QLabel's slot setText.

#include <QColor>
#include <QLabel>

class CLabelDisplay : public QLabel {
    Q_OBJECT

public:
    explicit CLabelDisplay(QWidget* parent = nullptr, const QString& name = QString());

    void setFocusColor(const QColor& colour);
    QColor focusColor() const { return m_focusColour; }
    void setInverseColorOnFocus(bool inverse);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor m_focusColour;
    bool m_inverse = false;
};
