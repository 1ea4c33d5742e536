/*
 * Forwards each count to a replaceable counter held in an atomic; null is stored as noResources,
 * so the call always has a target.
 */
#include "win32/GuiResources.h"

#include <atomic>

namespace win32 {

namespace {

int noResources(int)
{
    return 0;
}

std::atomic<GuiResourceCounter> counterInUse{noResources};

} // namespace

int guiResources(int kind)
{
    return counterInUse.load()(kind);
}

GuiResourceCounter setGuiResourceCounter(GuiResourceCounter counter)
{
    return counterInUse.exchange(counter ? counter : noResources);
}

} // namespace win32
