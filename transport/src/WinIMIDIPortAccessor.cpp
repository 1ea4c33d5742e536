/*
 * Reads the MIDI device count and names from the Windows multimedia API; a failed query leaves the
 * name empty.
 */
#include "transport/WinIMIDIPortAccessor.h"

#include "winmm/MmSystem.h"

QString WinIMIDIPortAccessor::deviceName(int device, bool output)
{
    if (device < 0)
        return QString();
    QString name;
    if (output) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(static_cast<UINT_PTR>(device), &caps, sizeof caps) == MMSYSERR_NOERROR)
            name = QString::fromUtf16(caps.szPname);
    } else {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(static_cast<UINT_PTR>(device), &caps, sizeof caps) == MMSYSERR_NOERROR)
            name = QString::fromUtf16(caps.szPname);
    }
    // The suffix tells an input from an output of the same name. An empty name gets none, because
    // load skips a device by its empty name.
    if (!name.isEmpty())
        name += output ? QStringLiteral("<[Out]>") : QStringLiteral("<[Inp]>");
    return name;
}

int WinIMIDIPortAccessor::numberOfDevices(bool output)
{
    return static_cast<int>(output ? midiOutGetNumDevs() : midiInGetNumDevs());
}
