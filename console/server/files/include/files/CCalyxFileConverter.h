#pragma once

#include <QtGlobal>

// A converter of one older file generation into the current image. Converters recognise their
// source by its exact size (and some by a fixed header) and write a target of an exact size; they
// form one process-wide registry, tried in order, the first that accepts wins. A converter keeps
// nothing of one call for the next: a work area kept across calls is all zero between them.
class CCalyxFileConverter {
public:
    CCalyxFileConverter(const CCalyxFileConverter&) = delete;
    CCalyxFileConverter& operator=(const CCalyxFileConverter&) = delete;
    virtual ~CCalyxFileConverter();

    // True when the source was recognised and the target written; false leaves dst untouched.
    virtual bool convert(const uchar* src, int srcLen, uchar* dst, int dstLen) = 0;
    // Voices the source format holds in bank `type` (0 for a bank it lacks).
    virtual int countForType(int type) const = 0;

    // Creates the converters once, in registry order: document, voice library, the two older
    // voice libraries.
    static void registerAll();
    // The first registered converter that accepts; *used (when given) receives it, or null.
    static bool convertWithAny(const uchar* src, int srcLen, uchar* dst, int dstLen,
                               CCalyxFileConverter** used);

protected:
    // Appends the converter to the registry.
    CCalyxFileConverter();
};
