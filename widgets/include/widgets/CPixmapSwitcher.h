#pragma once
// A picture that shows one sub-image of its combined image at a time, such as a strip's header
// for odd or even parts. Without a picture it draws a plain dark panel.

#include "widgets/CombinedImage.h"

#include <QLabel>

class CPixmapSwitcher : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)

public:
    explicit CPixmapSwitcher(QWidget* parent = nullptr, const QString& name = QString());

    void setCombinedImage(const QPixmap& strip, int subImages = 0);
    void setnSubImages(int count);
    int nSubImages() const;
    // Shows sub-image `index`, clamped to the strip.
    void setCurrentImage(int index);
    int currentImage() const { return m_current; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showCurrent();

    NS_Widgets::CombinedImage m_image;
    int m_current = 0;
};
