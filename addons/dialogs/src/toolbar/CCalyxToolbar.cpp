/*
 * Builds the toolbar's five shared buttons and wires them to a receiver that carries out the
 * commands. A derived class calls createCommonButtons() first, then connectCommonButtons(),
 * because connecting reads the button members that creating fills. The label belongs to the
 * derived class too; until it sets nameLabel, a display string is dropped.
 */
#include "toolbar/CCalyxToolbar.h"

#include "utilities/PixmapTools.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>

CCalyxToolbar::CCalyxToolbar(QMainWindow* mainWindow, const char* name) : QToolBar(mainWindow)
{
    setObjectName(QString::fromLatin1(name ? name : "CCalyxToolbar"));
    setMovable(false);
    // With no window there is no parent either, so the creator must place and delete the toolbar.
    if (mainWindow)
        mainWindow->addToolBar(this);
}

void CCalyxToolbar::languageChange() {}

void CCalyxToolbar::SetDisplayString(const QString& text)
{
    if (nameLabel)
        nameLabel->setText(text);
}

void CCalyxToolbar::OnDirty(bool) {}

void CCalyxToolbar::createCommonButtons()
{
    openButton = addButton("OpenButton", "calyx_ToolbarOpen.png", QT_TRANSLATE_NOOP("@tooltips", "Open..."));
    saveButton = addButton("SaveButton", "calyx_ToolbarSave.png", QT_TRANSLATE_NOOP("@tooltips", "Save..."));
    addSeparator();
    setupButton = addButton("SetupButton", "calyx_ToolbarSetup.png", QT_TRANSLATE_NOOP("@tooltips", "Setup..."));
    addSeparator();
    transmitButton = addButton("TransmitButton", "calyx_ToolbarTransmitMulti.png",
                               QT_TRANSLATE_NOOP("@tooltips", "Transmit Multi Bulk"));
    receiveButton = addButton("ReceiveButton", "calyx_ToolbarReceiveMulti.png",
                              QT_TRANSLATE_NOOP("@tooltips", "Receive Multi Bulk"));
}

void CCalyxToolbar::connectCommonButtons(QObject* receiver)
{
    // Slots are matched by name at run time: a receiver that lacks one still compiles, and the
    // click is then left unconnected with a Qt warning.
    connect(openButton, SIGNAL(clicked()), receiver, SLOT(launchOpen()));
    connect(saveButton, SIGNAL(clicked()), receiver, SLOT(launchSave()));
    connect(setupButton, SIGNAL(clicked()), receiver, SLOT(launchSetup()));
    connect(transmitButton, SIGNAL(clicked()), receiver, SLOT(launchTransmit()));
    connect(receiveButton, SIGNAL(clicked()), receiver, SLOT(launchReceive()));
}

QToolButton* CCalyxToolbar::addButton(const char* name, const char* image, const char* tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(NS_Utilities::loadPixmap(QString::fromLatin1(image)));
    // QT_TRANSLATE_NOOP only marked the text at the call; the lookup happens here, so both must
    // name the same context.
    button->setToolTip(QCoreApplication::translate("@tooltips", tip));
    addWidget(button);
    return button;
}
