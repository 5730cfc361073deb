#pragma once

#include "headset/ui/HeadsetPanelUI.h"

// The headset's virtual surround tab: one switch, the library's
// "VirtualSurroundEffectControl" on or off.
class CVirtualSurroundUI : public CHeadsetPanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\VirtualSurround.xml";

    explicit CVirtualSurroundUI(QWidget *parent = nullptr);

    void Refresh() override;
    // What the route hands over: the switch was set on or off.
    void SurroundChanged(bool on);
};
