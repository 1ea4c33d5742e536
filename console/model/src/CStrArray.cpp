/*
 * A string list that tolerates bad indexes: reading outside it gives an empty string, writing
 * outside it appends.
 */
#include "model/CStrArray.h"

CStrArray::~CStrArray() = default;

QString CStrArray::getAt(int index) const
{
    return index >= 0 && index < size() ? at(index) : QString();
}

void CStrArray::setAt(int index, const QString& text)
{
    if (index >= 0 && index < size())
        (*this)[index] = text;
    else
        append(text);
}
