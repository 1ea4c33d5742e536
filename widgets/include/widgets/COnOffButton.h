#pragma once
// A switch bound to one parameter: on while the parameter is above its minimum, and a click turns
// it to the maximum or back to the minimum. With inverted logic the button shows on while the
// parameter is at its minimum. A switch that is not bound (a window's tab or detail button) shows
// the state its window sets with setOn; a click only emits clicked() and lights it while held.
// With the property "operation" set to "Push" it is a plain push button that writes nothing.
//
// Sub-images of its combined image, from the top: 0 off, 1 on, 2 off with focus, 3 on with
// focus, 4 held down, 5 disabled. A strip with fewer draws the missing focus looks by tinting the
// off or on picture with the focus colour, the held look with the on picture and the disabled
// look by greying. Without a picture it draws a flat lamp button with its text.

#include "widgets/CProxyControl.h"
#include "widgets/CombinedImage.h"

#include <QColor>
#include <QPushButton>

class COnOffButton : public QPushButton, public CProxyControl {
    Q_OBJECT
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QString operation READ operation WRITE setOperation)

public:
    explicit COnOffButton(QWidget* parent = nullptr, const QString& name = QString());

    void setCombinedImage(const QPixmap& strip, int subImages = 0);
    void setnSubImages(int count);
    int nSubImages() const;
    void setFocusColor(const QColor& colour);
    QColor focusColor() const { return m_focusColour; }
    void setInvertedLogic(bool inverted);
    bool invertedLogic() const { return m_inverted; }
    void setOperation(const QString& operation);
    QString operation() const { return m_operation; }

    // The lamp as shown; setting it writes the parameter of a bound switch.
    void setOn(bool on);
    bool isOn() const { return isChecked(); }

    // The sub-image the button shows in its present state.
    int currentSubImage() const;

protected:
    void showParameterValue() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

    const NS_Widgets::CombinedImage& combinedImage() const { return m_image; }
    // Draws the picture (or the plain lamp button) of the present state; no text.
    void drawFace(QPainter& painter) const;

private:
    void onToggled(bool on);
    bool isPush() const;

    NS_Widgets::CombinedImage m_image;
    QColor m_focusColour;
    QString m_operation;
    bool m_inverted = false;
};
