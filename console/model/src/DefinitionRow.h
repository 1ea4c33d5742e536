#pragma once

#include <QByteArray>

// Definition files are outside input: a byte field of a voice reader's row must really hold the
// bytes its context asks for.

// Reads len hex pairs of token into *out; false when the token is shorter than 2 * len
// characters or len is negative.
bool hexField(const char* token, int len, QByteArray* out);
