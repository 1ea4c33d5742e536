#pragma once
// One system-exclusive message while its chunks are being joined.

#include <QByteArray>

class TMIDIEvent : public QByteArray {
public:
    using QByteArray::QByteArray;
};
