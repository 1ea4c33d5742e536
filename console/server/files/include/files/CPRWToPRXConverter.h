#pragma once

#include "files/CCalyxFileConverter.h"

// Document of the previous generation (524672, 524676 or 524750 bytes: its voice library, its
// multi and, in the longest form, a mute/solo trailer) to the current document (553476 bytes:
// voice library, multi and 4 spare bytes). The trailer is not read here: the library file takes it
// from the source's last bytes itself.
class CPRWToPRXConverter : public CCalyxFileConverter {
public:
    static constexpr int kTargetSize = 553476;

    static bool acceptsSource(int srcLen);
    bool convert(const uchar* src, int srcLen, uchar* dst, int dstLen) override;
    int countForType(int type) const override;
};
