/*
 * Supplies the body of the port interface's one non-pure virtual.
 */
#include "transport/TMIDIProxyInOut.h"

// Derived destructors call this, so linking needs it.
TMIDIProxyInOut::~TMIDIProxyInOut() = default;
