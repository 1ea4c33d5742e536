#pragma once
// An add-on module loaded as the host loads it, for the add-ons' tests: the library from its
// path and the add-on objects its factory makes.

#include "addons/IGenericEditorPluginInterface.h"

#include <QString>

class QLibrary;

class AddOnModuleLibrary {
public:
    // Loads the module at `path`; a module that does not load fails the running test with the
    // loader's message.
    void load(const char* path);
    void unload();
    // The file the module was loaded from, as the loader found it.
    QString fileName() const;

    // A new add-on object from the module's factory; null when the module has none.
    IGenericEditorPluginInterface* createAddOn() const;

private:
    QLibrary* library_ = nullptr;
};
