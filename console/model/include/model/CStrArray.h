#pragma once

#include <QList>
#include <QString>

// The string list several definition readers fill (element names, texts of a row).
class CStrArray : public QList<QString>
{
public:
    CStrArray() = default;
    virtual ~CStrArray();

    // A copy of element index; an empty text for an index outside the list.
    virtual QString getAt(int index) const;
    // Replaces element index when it exists; otherwise appends the text, whatever the index.
    virtual void setAt(int index, const QString& text);
};
