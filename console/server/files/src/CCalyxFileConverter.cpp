/*
 * Holds the process-wide list of file converters: a converter joins the list when constructed and
 * leaves it when destroyed. convertWithAny offers the source to them in construction order and
 * stops at the first that converts it, so registerAll must have run before for its four to be
 * tried.
 */
#include "files/CCalyxFileConverter.h"

#include "files/CPRWToPRXConverter.h"
#include "files/CVCUToVCWConverter.h"
#include "files/CVCVToVCWConverter.h"
#include "files/CVCWToVCXConverter.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CCalyxFileConverter*>& registry()
{
    // Made inside the first converter's constructor, so it is finished before that converter and
    // destroyed after the static ones, whose destructors still use it.
    static std::vector<CCalyxFileConverter*> converters;
    return converters;
}

} // namespace

CCalyxFileConverter::CCalyxFileConverter()
{
    registry().push_back(this);
}

CCalyxFileConverter::~CCalyxFileConverter()
{
    std::vector<CCalyxFileConverter*>& converters = registry();
    converters.erase(std::remove(converters.begin(), converters.end(), this), converters.end());
}

void CCalyxFileConverter::registerAll()
{
    // Function-local objects: made once on the first call, in this order, released at exit.
    static CPRWToPRXConverter document;
    static CVCWToVCXConverter library;
    static CVCUToVCWConverter olderU;
    static CVCVToVCWConverter olderV;
}

bool CCalyxFileConverter::convertWithAny(const uchar* src, int srcLen, uchar* dst, int dstLen,
                                         CCalyxFileConverter** used)
{
    if (used)
        *used = nullptr;
    if (!src || !dst || srcLen < 0 || dstLen < 0)
        return false;
    for (CCalyxFileConverter* converter : registry()) {
        if (converter->convert(src, srcLen, dst, dstLen)) {
            if (used)
                *used = converter;
            return true;
        }
    }
    return false;
}
