#pragma once

#include "headset/ui/HeadsetPanelUI.h"

// The headset's voice effect panel: the effect on or off and one of four
// effects. Switching the effect off greys the four choices and keeps the
// one selected. It keeps no settings of its own (see CVoice6533ControlUI).
class CMagicControlUI : public CHeadsetPanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\MagicControl.xml";
    static constexpr int kEffects = 4;

    explicit CMagicControlUI(QWidget *parent = nullptr);

    void Refresh() override;

    // --- accessors ---
    // Selects or clears "magic_enable_option", then enables or disables
    // the layout of the effect choices.
    void SetEffectOn(bool on);
    bool IsEffectOn() const;
    void EnableEffectChoice(bool enabled);
    // Selects effect option n (1-4) alone; any other n selects none.
    void SetEffect(int n);
    int Effect() const { return m_effect; }

    // --- what the routes hand over ---
    void EnableChanged(bool on);
    void EffectChosen(int n);

private:
    int m_effect = 0;
};
