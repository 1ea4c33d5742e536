/*
 * Counts widgets, and greys out, restores or removes one. To grey a widget out, hideShowWidgets
 * lays a child over it that shows its faded picture and hides the other direct children; restoring
 * reverses this. The cover is found again by its object name, so no other child may use that name.
 */
#include "utilities/WidgetTools.h"

#include "utilities/PixmapTools.h"

#include <QApplication>
#include <QWidget>

namespace NS_Utilities {

namespace {

const char* const kCoverName = "1976_disabled_widget_name_1965";

void setChildrenVisible(QWidget* widget, bool visible)
{
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && childWidget->objectName() != QLatin1String(kCoverName))
            childWidget->setVisible(visible);
    }
}

} // namespace

// Null counts every widget of the application; otherwise the widget itself counts along with all
// its descendants.
int numberOfWidgets(QWidget* widget)
{
    if (!widget)
        return static_cast<int>(QApplication::allWidgets().size());
    return 1 + static_cast<int>(widget->findChildren<QWidget*>().size());
}

void hideShowWidgets(bool disable, QWidget* widget, bool remove)
{
    if (!widget)
        return;
    QWidget* cover = widget->findChild<QWidget*>(kCoverName);
    if (remove && cover) {
        delete cover;
        cover = nullptr;
    }
    if (disable && remove) {
        widget->deleteLater();
        return;
    }
    if (!disable) {
        if (remove) {
            widget->show();
            return;
        }
        if (cover)
            cover->hide();
        setChildrenVisible(widget, true);
        return;
    }
    if (!cover) {
        cover = new QWidget(widget);
        cover->setObjectName(kCoverName);
    }
    // Already greyed out; another picture would show the cover and fade it twice.
    if (cover->isVisible())
        return;
    QPixmap faded;
    // Must come before the children are hidden, since the picture is taken from the widget as it
    // stands.
    createDisabledImage(widget, &faded);
    cover->setGeometry(widget->rect());
    QPalette background = cover->palette();
    background.setBrush(QPalette::Window, QBrush(faded));
    cover->setPalette(background);
    cover->setAutoFillBackground(true);
    cover->show();
    setChildrenVisible(widget, false);
}

} // namespace NS_Utilities
