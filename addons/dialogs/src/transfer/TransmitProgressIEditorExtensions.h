#pragma once
// The progress dialog of a send that its action starts (the monitoring sends): Execute runs the
// dialog's transmit(), whose start hook runs the action on the editor's memory API. The adapter
// owns the action.

#include "DialogsIEditorExtensions.h"
#include "transfer/ITransmitAction.h"
#include "transfer/TransmittingDialog.h"

#include <memory>
#include <utility>

class TransmitProgressIEditorExtensions : public DialogsIEditorExtensions<TransmittingDialog> {
public:
    TransmitProgressIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services,
                                      QWidget* parent, std::unique_ptr<ITransmitAction> action)
        : DialogsIEditorExtensions(addOn, services, parent), action_(std::move(action))
    {
    }

    HRESULT Execute() override
    {
        transmit();
        return S_OK;
    }

    bool startTransmit() override { return action_ && action_->Transmit(memapi()); }

private:
    const std::unique_ptr<ITransmitAction> action_;
};
