#pragma once
// The host's preferences in a project stream: preference ids and their values, as QDataStream
// writes a QMap<int, QVariant>. A project is outside input, and Qt reserves a stored container's
// element count before it reads the elements, so a damaged count inside a list value asks for
// gigabytes. The map is read entry by entry, and only values of the kinds preferences hold
// (numbers, switches, texts and bytes, which Qt reads within the stream's own bytes) are taken.

#include <QDataStream>
#include <QMap>
#include <QVariant>

namespace NS_Utilities {

// The map at the stream's position into *out; false when the bytes end early or a value is of
// another kind (then the stream's status says so and *out is left as it was).
bool readPrefsMap(QDataStream& stream, QMap<int, QVariant>* out);

} // namespace NS_Utilities
