/*
 * Loads the add-on module once per suite and gives each test its own add-on object, wired to
 * doubles that write to one shared log.
 */
#include "DialogsAddOnFixture.h"

void DialogsAddOnFixture::SetUpTestSuite()
{
    module.load(DIALOGS_ADDON_PATH);
}

void DialogsAddOnFixture::TearDownTestSuite()
{
    module.unload();
}

DialogsAddOnFixture::DialogsAddOnFixture()
{
    addOn = module.createAddOn();
    auto* workspace = new QMdiArea;
    mainWindow.setCentralWidget(workspace);
    memAPI.MAPI_setWorkspace(workspace);
    memAPI.setPublishedObject(&voiceData);
    memAPI.log = &log;
    services.log = &log;
}

DialogsAddOnFixture::~DialogsAddOnFixture()
{
    // A test that releases the add-on itself must null the pointer, or it would be released twice.
    if (addOn)
        addOn->Release();
}

QObject* DialogsAddOnFixture::childOfClass(QObject* parent, const char* className)
{
    for (QObject* child : parent->children())
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    return nullptr;
}
