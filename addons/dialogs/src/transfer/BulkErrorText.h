#pragma once
// The texts of the core's bulk receive error codes and of the receive time-out.

#include <QString>

// 1 checksum, 2 byte count, 3 message number; an empty text for any other code.
QString bulkErrorText(int code);
QString bulkTimeoutText();
