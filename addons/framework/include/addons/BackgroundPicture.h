#pragma once
// A picture of the published images as a widget's background, drawn from the widget's own origin.

class QString;
class QWidget;

void setBackgroundPicture(QWidget* widget, const QString& picture);
