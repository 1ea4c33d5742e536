#pragma once

#include <QtGlobal>

// Byte helpers shared by every definition reader. Definition files are outside input: the
// helpers never read past the text they are given and refuse sizes no definition needs.

// The largest buffer a definition value may ask for (block images, byte strings); larger sizes
// in a file are refused instead of attempted.
inline constexpr int kMaxDefinitionBytes = 16 * 1024 * 1024;

// Reads count two-digit hex pairs of text into out. Reading stops at the text's terminator: a
// final single digit reads as that digit and the bytes after the text become 0. A pair that does
// not start with a hex digit gives 0. Nothing happens when count < 1.
void hexToBytes(const char* text, uchar* out, int count);

// Allocates count bytes filled by hexToBytes into *out; 1, or 0 for a refused size or a failed
// allocation (then *out is untouched).
int allocHexBytes(const char* text, uchar** out, int count);

// Allocates len bytes (not cleared) into *out; 1, or 0 for a refused size or a failed allocation.
int allocBytes(uchar** out, int len);

// Allocates len bytes, copies at most len - 1 bytes of src and terminates the copy; 1 or 0.
int allocString(const char* src, char** out, int len);

// Releases a buffer made by the helpers above; null is allowed.
void freeBytes(uchar* p);
void freeBytes(char* p);

// Writes value as len big-endian bytes (len 1 to 4; other lengths write nothing).
void intToBytes(int len, int value, uchar* out);

// Reads len big-endian bytes as an integer (len 0 gives 0; at most 4 bytes are read).
int bytesToInt(int len, const uchar* data);

// A parameter value of len bytes holds its number in its last (at most four) bytes, big-endian;
// the bytes before them are zero.
void valueToBytes(quint32 value, uchar* out, int len);
quint32 bytesToValue(const uchar* in, int len);
