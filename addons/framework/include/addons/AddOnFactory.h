#pragma once
// The one export of an add-on library, under its plain name: a new add-on object with a count of
// 1, or null when there is no memory for it. Each add-on library states it once:
//   VELA_ADDON_FACTORY(LayerAddOn)

#include "addons/IGenericEditorPluginInterface.h"

#include <new>

#define VELA_ADDON_FACTORY(AddOnClass)                                                                  \
    extern "C" __attribute__((visibility("default"))) IGenericEditorPluginInterface* calyx_velazn_ene_factory() \
    {                                                                                                   \
        return new (std::nothrow) AddOnClass();                                                         \
    }
