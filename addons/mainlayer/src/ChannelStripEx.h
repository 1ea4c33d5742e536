#pragma once
// The channel strip as the mixer shows it: its texts are set once, by the form's constructor, and
// the mixer writes the part number over them.

#include "ChannelStrip.h"

class ChannelStripEx final : public ChannelStrip {
    Q_OBJECT

public:
    using ChannelStrip::ChannelStrip;

protected slots:
    void languageChange() override {}
};
