#include "DialogsAddOnFixture.h"

QLibrary* DialogsAddOnFixture::library = nullptr;

void DialogsAddOnFixture::SetUpTestSuite()
{
    library = new QLibrary(QStringLiteral(DIALOGS_ADDON_PATH));
    ASSERT_TRUE(library->load()) << qPrintable(library->errorString());
}

void DialogsAddOnFixture::TearDownTestSuite()
{
    library->unload();
    delete library;
    library = nullptr;
}

DialogsAddOnFixture::DialogsAddOnFixture()
{
    using Factory = IGenericEditorPluginInterface* (*)();
    auto factory = reinterpret_cast<Factory>(library->resolve("calyx_velazn_ene_factory"));
    addOn = factory ? factory() : nullptr;
    auto* workspace = new QMdiArea;
    mainWindow.setCentralWidget(workspace);
    memAPI.MAPI_setWorkspace(workspace);
    memAPI.setPublishedObject(&voiceData);
    memAPI.log = &log;
    services.log = &log;
}

DialogsAddOnFixture::~DialogsAddOnFixture()
{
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
