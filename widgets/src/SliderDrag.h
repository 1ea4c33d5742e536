#pragma once
// A mouse drag of a knob or fader: the slider is held down while it lasts and, when the control
// asks for it, a tip beside the control shows the value taken.

#include <QString>

class QAbstractSlider;
class QMouseEvent;

namespace NS_Widgets {

class SliderDrag {
public:
    explicit SliderDrag(QAbstractSlider& slider);

    bool active() const { return m_active; }
    void begin(bool numberToolTip, const QString& text);
    // The value shown in the tip changed.
    void follow(const QString& text) const;
    // Ends the drag on the left button's release; false for any other release.
    bool end(const QMouseEvent* event);

private:
    QAbstractSlider& m_slider;
    bool m_active = false;
    bool m_toolTip = false;
};

} // namespace NS_Widgets
