#pragma once
// The master strip as the mixer shows it: its texts are set once, by the form's constructor.

#include "MasterStrip.h"

class MasterStripEx final : public MasterStrip {
    Q_OBJECT

public:
    using MasterStrip::MasterStrip;

protected slots:
    void languageChange() override {}
};
