/*
 * Builds one mixer window for each test, hands it the suite's memory API and finds its strips and
 * labels. When the add-on or the API is missing the constructor returns early and `frame` stays
 * null; strip(), master() and voiceNameLabel() use it unchecked, so a test must check it first.
 */
#include "MixerFixture.h"

#include "CalyxIMemAPI.h"
#include "addons/IEditorExtensions.h"
#include "memapi/TMemProxy.h"
#include "widgets/CHotspotLabel.h"

MixerFixture::MixerFixture()
{
    if (!addOn || !memAPI())
        return;
    window = addOn->CreateExtension(1, nullptr);
    IEditorExtensions* extensions = addOn->GetExtensions(window, nullptr);
    if (extensions)
        extensions->SetMemAPI(memAPI());
    // The frame widget itself implements the extension interface, so a cross-cast reaches it; null
    // extensions give a null frame.
    frame = dynamic_cast<QWidget*>(extensions);
    // Drops whatever was sent so far, so a test counts its own messages.
    port().clearSent();
}

MixerFixture::~MixerFixture()
{
    delete window;
}

CalyxIMemAPI* MixerFixture::server()
{
    return static_cast<CalyxIMemAPI*>(memAPI());
}

QWidget* MixerFixture::strip(int part) const
{
    const QList<QWidget*> strips = frame->findChildren<QWidget*>(QStringLiteral("ChannelStrip"), Qt::FindDirectChildrenOnly);
    return part >= 0 && part < strips.size() ? strips[part] : nullptr;
}

QWidget* MixerFixture::master() const
{
    return frame->findChild<QWidget*>(QStringLiteral("MasterStrip"), Qt::FindDirectChildrenOnly);
}

CHotspotLabel* MixerFixture::voiceNameLabel(int part) const
{
    // Moved from the last part to the first.
    const QList<CHotspotLabel*> names =
        frame->findChildren<CHotspotLabel*>(QStringLiteral("ChVoiceName"), Qt::FindDirectChildrenOnly);
    // The names are listed last part first: of 16, part 0 is at index 15.
    return part >= 0 && part < names.size() ? names[names.size() - 1 - part] : nullptr;
}

TMemProxy* MixerFixture::proxy(QWidget* widget)
{
    return dynamic_cast<TMemProxy*>(widget);
}
