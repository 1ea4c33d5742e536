#pragma once

#include "model/CMidiFormat.h"

// The address length of a message set; 0 without a template table or for a set it lacks.
inline int addressLengthOf(const CMidiFormat* formats, int midi)
{
    return formats ? formats->getAddressLength(midi) : 0;
}
