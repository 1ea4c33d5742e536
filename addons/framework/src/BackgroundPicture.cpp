/*
 * Shows a picture behind a widget through the Window brush of its palette, which a child widget
 * paints only with auto-fill on.
 */
#include "addons/BackgroundPicture.h"

#include "utilities/PixmapTools.h"

#include <QPalette>
#include <QWidget>

void setBackgroundPicture(QWidget* widget, const QString& picture)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QBrush(NS_Utilities::loadPixmap(picture)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
