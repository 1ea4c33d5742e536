/*
 * Makes the Windows port accessor, loading its ports before handing it out, and a new transport
 * over the given accessor on each call.
 */
#include "transport/MIDIPortAccessor.h"
#include "transport/MIDITransportInstance.h"
#include "transport/TWinMIDI.h"
#include "transport/WinIMIDIPortAccessor.h"

IMIDIPortAccessor* MIDIPortAccessor(const QString& domain, const QString& product)
{
    auto* accessor = new WinIMIDIPortAccessor(domain, product);
    accessor->init();
    return accessor;
}

TMIDITransport& MIDITransportInstance(IMIDIPortAccessor* accessor)
{
    return *new TWinMIDI(accessor);
}
