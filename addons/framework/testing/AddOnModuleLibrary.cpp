/*
 * Loads an add-on module and makes objects through the factory function it exports. unload() does
 * nothing without an earlier load(). Release the add-on objects before it, since their code lives
 * in the module.
 */
#include "AddOnModuleLibrary.h"

#include <QLibrary>

#include <gtest/gtest.h>

void AddOnModuleLibrary::load(const char* path)
{
    library_ = new QLibrary(QString::fromLocal8Bit(path));
    ASSERT_TRUE(library_->load()) << qPrintable(library_->errorString());
}

void AddOnModuleLibrary::unload()
{
    if (!library_)
        return;
    // Deleting a QLibrary does not unload its module, so this has to come first.
    library_->unload();
    delete library_;
    library_ = nullptr;
}

QString AddOnModuleLibrary::fileName() const
{
    return library_ ? library_->fileName() : QString();
}

IGenericEditorPluginInterface* AddOnModuleLibrary::createAddOn() const
{
    using Factory = IGenericEditorPluginInterface* (*)();
    auto factory = library_ ? reinterpret_cast<Factory>(library_->resolve("calyx_velazn_ene_factory")) : nullptr;
    return factory ? factory() : nullptr;
}
