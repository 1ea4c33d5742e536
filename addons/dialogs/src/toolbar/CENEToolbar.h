#pragma once
// The multi editor's toolbar: the common buttons, the Part Mixer button and the document name.

#include "toolbar/CCalyxToolbar.h"

class CENEToolbar : public CCalyxToolbar {
    Q_OBJECT

public:
    using CCalyxToolbar::CCalyxToolbar;

    // The common buttons, a separator, the mixer button and the label "DocumentNameLabel"; at
    // least 300 x 34 pixels.
    void CreateButtons() override;
    void ConnectButtons(QObject* receiver) override;

public slots:
    void languageChange() override;

protected:
    QToolButton* mixerButton = nullptr;
};
