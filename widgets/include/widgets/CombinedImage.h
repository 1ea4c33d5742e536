#pragma once
// A picture made of equal sub-images stacked from top to bottom in one strip, as the controls'
// state and position pictures are drawn. The sub-image count divides the strip's height; a count
// that does not fit (0, negative, or more than the strip has pixel rows) makes the whole strip one
// sub-image.

#include <QColor>
#include <QPixmap>

namespace NS_Widgets {

class CombinedImage {
public:
    CombinedImage() = default;
    CombinedImage(const QPixmap& strip, int count);

    bool isNull() const { return m_strip.isNull(); }
    int count() const;
    QSize subImageSize() const;

    // Sub-image `index`, clamped to the strip; a null pixmap for a null strip.
    QPixmap subImage(int index) const;

    // The sub-image as a control shows it: tinted with `focusColour` while focused (when the strip
    // has no focused picture of its own) and grey while disabled.
    QPixmap look(int index, bool tintForFocus, const QColor& focusColour, bool enabled) const;

    // A new strip; a count of 0 or less keeps the count asked for before.
    void setStrip(const QPixmap& strip, int count);
    void setCount(int count) { m_count = count; }
    int requestedCount() const { return m_count; }

private:
    QPixmap m_strip;
    int m_count = 1;
};

} // namespace NS_Widgets
