#include "addons/IEditorExtensions.h"

// Out of line, so that the interface's type information is emitted here, once per library.
HRESULT IEditorExtensionsBase::Execute()
{
    return E_NOTIMPL;
}

IEditorExtensions::~IEditorExtensions() = default;
