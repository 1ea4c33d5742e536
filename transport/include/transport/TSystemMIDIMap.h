#pragma once
// Port identity to port text. A port text is the decimal port number (1 for the first port of a
// direction), ';' and the port name; the names of the system's own devices end with "<[Inp]>" or
// "<[Out]>", so an input and an output of the same name never have the same text.

#include <QMap>
#include <QString>
#include <QUuid>

class TSystemMIDIMap : public QMap<QUuid, QString> {
public:
    TSystemMIDIMap();
    TSystemMIDIMap(const TSystemMIDIMap& other);
    TSystemMIDIMap& operator=(const TSystemMIDIMap& other);
    ~TSystemMIDIMap();
};
