#pragma once

#include "files/CCalyxFileConverter.h"

// Voice library of the previous generation (522624 bytes, or any source another converter turns
// into one) to the current voice library (551424 bytes). No header is compared at that size.
class CVCWToVCXConverter : public CCalyxFileConverter {
public:
    static constexpr int kSourceSize = 522624;
    static constexpr int kTargetSize = 551424;

    // Voices per bank type in the previous generation's files (also its documents').
    static int voicesOfType(int type);

    bool convert(const uchar* src, int srcLen, uchar* dst, int dstLen) override;
    int countForType(int type) const override;
};
