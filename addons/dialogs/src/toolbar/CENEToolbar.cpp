/*
 * Adds the mixer button and the name label behind the shared buttons, so the base class's
 * SetDisplayString() has a label to write to once CreateButtons() has run.
 */
#include "toolbar/CENEToolbar.h"

#include <QLabel>
#include <QToolButton>

void CENEToolbar::CreateButtons()
{
    createCommonButtons();
    addSeparator();
    mixerButton = addButton("MixerButton", "calyx_ToolbarMixerIcon.png", QT_TRANSLATE_NOOP("@tooltips", "Show Part Mixer"));
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("DocumentNameLabel"));
    addWidget(nameLabel);
    // The larger value wins in each direction: a hint of 420 x 30 gives 420 x 34.
    resize(QSize(300, 34).expandedTo(minimumSizeHint()));
}

void CENEToolbar::ConnectButtons(QObject* receiver)
{
    connectCommonButtons(receiver);
    connect(mixerButton, SIGNAL(clicked()), receiver, SLOT(launchMixer()));
}

void CENEToolbar::languageChange() {}
