#pragma once
// A text of the add-ons' menus, titles and labels in the editor's shared translation context.

#include <QCoreApplication>
#include <QString>

inline QString translated(const char* text)
{
    return QCoreApplication::translate("@default", text);
}
