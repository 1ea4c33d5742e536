#pragma once
// Item lists handed to selectors as one text, each item followed by ";" ("Hall1;Hall2;Room;").

#include <QStringList>

namespace NS_Widgets {

QStringList splitItemList(const QString& items);

} // namespace NS_Widgets
