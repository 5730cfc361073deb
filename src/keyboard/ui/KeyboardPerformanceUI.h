#pragma once

#include "ui/DevicePanelUI.h"

class CIlvaneKeyboardDevice;

// The keyboard's performance panel: Windows-key lock, W-lock (WASD and the
// arrows swap), six-key rollover, polling rate, and the key repeat rate and
// delay with a field to try them in. Flags and polling rate are stored,
// saved and written to the keyboard; repeat values live in the profile only.
// It also puts each key's function on the key's tooltip.
class CKeyboardPerformanceUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\KeyboardPerformance.xml";

    explicit CKeyboardPerformanceUI(QWidget *parent = nullptr);

    void Refresh() override;

    // An option or the repeat slider changed (control name, value): the
    // keyboard stores it and, where it goes to the device, sends it on its
    // worker.
    void ApplyOption(const QString &name, int value);

protected:
    void OnBuilt() override;

private:
    CIlvaneKeyboardDevice *Keyboard() const;
    void ShowDelay(int option);
    void ShowKeyTooltips();
};
