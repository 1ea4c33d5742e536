#pragma once
// The arpeggio dialog bound to one parameter: its named address, whether the lists span the
// parameter's own range (audition phrases) and the dialog's title.

#include "DialogsIEditorExtensions.h"
#include "voice/ArpSelectDialog.h"

class ListSelectIEditorExtensions : public DialogsIEditorExtensions<ArpSelectDialog> {
public:
    ListSelectIEditorExtensions(IGenericEditorPluginInterface* addOn, IClientServices* services, QWidget* parent,
                                QString path, bool useParameterRange, QString title)
        : DialogsIEditorExtensions<ArpSelectDialog>(addOn, services, parent), path_(std::move(path)),
          useParameterRange_(useParameterRange), title_(std::move(title))
    {
    }

    QString paramPath() const override { return path_; }
    bool useParameterRange() const override { return useParameterRange_; }
    QString dialogTitle() const override { return title_; }

private:
    const QString path_;
    const bool useParameterRange_;
    const QString title_;
};
