#pragma once
// One row of a QueryInterface table: when `iid` is the interface `wanted`, hands out `self` as
// `Interface` with a reference added and answers true.

#include "com/Guid.h"

template <class Interface, class Object>
bool answerQuery(REFIID iid, const IID& wanted, Object* self, void** out)
{
    if (iid != wanted)
        return false;
    *out = static_cast<Interface*>(self);
    self->AddRef();
    return true;
}
