/*
 * Decodes a fixed number of hex pairs, leaving the result untouched when the token is too short.
 */
#include "DefinitionRow.h"

#include "model/ByteUtils.h"

#include <cstring>

bool hexField(const char* token, int len, QByteArray* out)
{
    if (len < 0 || std::strlen(token) < static_cast<size_t>(len) * 2)
        return false;
    QByteArray bytes(len, '\0');
    hexToBytes(token, reinterpret_cast<uchar*>(bytes.data()), len);
    *out = bytes;
    return true;
}
