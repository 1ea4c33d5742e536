#include "ItemList.h"

namespace NS_Widgets {

QStringList splitItemList(const QString& items)
{
    QStringList texts = items.split(u';');
    // The closing ";" leaves one empty piece after the last item.
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

} // namespace NS_Widgets
