#pragma once
// The adapter that makes a dialog form T an object for the host: a modal dialog with a title and
// a system menu but no minimise, maximise or help buttons, whose Execute runs the form's
// execute() and whose hooks answer the editor's memory API and open the Setup dialog.

#include "DialogsActions.h"
#include "addons/InvokeAction.h"
#include "addons/TEditorExtensions.h"

template <class T>
class DialogsIEditorExtensions : public T, public TEditorExtensions {
public:
    DialogsIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services, QWidget* parent,
                             const char* name = nullptr)
        : T(parent), TEditorExtensions(addOn), services_(services)
    {
        T::setObjectName(QString::fromLatin1(name));
        T::setModal(true);
        T::setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    }

    IMemAPI* memapi() const override { return memAPI(); }

    void setupDialog() override { invokeAction(services_, kDialogsAddOnId, kDlgSetup); }

    HRESULT Execute() override
    {
        T::execute();
        return S_OK;
    }

private:
    IClientServices* const services_;
};
