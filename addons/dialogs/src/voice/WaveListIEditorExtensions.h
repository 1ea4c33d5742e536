#pragma once
// The wave dialog bound to the wave parameter of the drum key or of a normal voice's element.

#include "DialogsIEditorExtensions.h"
#include "voice/WaveSelectDialog.h"

class WaveListIEditorExtensions : public DialogsIEditorExtensions<WaveSelectDialog> {
public:
    WaveListIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services, QWidget* parent,
                              QString path)
        : DialogsIEditorExtensions<WaveSelectDialog>(addOn, services, parent), path_(std::move(path))
    {
    }

    QString paramPath() const override { return path_; }

private:
    const QString path_;
};
