#pragma once

#include "files/CCalyxFileConverter.h"

// Voice library of an older sibling editor ("vcv") to the previous generation's voice
// library (522624 bytes), which the voice-library converter chains on to the current one.
class CVCVToVCWConverter : public CCalyxFileConverter {
public:
    bool convert(const uchar* src, int srcLen, uchar* dst, int dstLen) override;
    int countForType(int type) const override;
};
