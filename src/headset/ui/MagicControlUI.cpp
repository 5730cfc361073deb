/*
 * Shows and changes the headset's voice effect. Refresh puts the published settings into the
 * switch and the four choices. EnableChanged and EffectChosen hand the user's input to the audio
 * library through RunAudio, after which every headset panel refreshes.
 */
#include "headset/ui/MagicControlUI.h"

#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"

namespace {

QString EffectName(int n)
{
    // The option control of effect n, e.g. n = 2 gives "magic_option_2".
    return QStringLiteral("magic_option_") + QString::number(n);
}

} // namespace

CMagicControlUI::CMagicControlUI(QWidget *parent) : CHeadsetPanelUI(kLayout, parent) {}

void CMagicControlUI::Refresh()
{
    if (Headset() == nullptr)
        return;
    const CHeadsetAudio::View view = AudioView();
    SetEffect(view.system.magicType);
    SetEffectOn(view.system.magicEnable != 0);
    // The recording device says whether it has voice effects at all.
    const bool usable = view.started && view.voiceEffects;
    ControlUtil::SetEnabled(Content(), "magic_enable_option", usable);
    // SetEffectOn above enabled the choices to match the switch; a device without voice effects
    // greys them whatever the switch says.
    if (!usable)
        EnableEffectChoice(false);
    ShowAudioState(view, "magic_note_label",
                   view.started && !view.voiceEffects ? QStringLiteral("magic_unavailable_text")
                                                      : QStringLiteral("magic_note_text"));
}

void CMagicControlUI::SetEffectOn(bool on)
{
    ControlUtil::SelectOption(Content(), "magic_enable_option", on, false);
    EnableEffectChoice(on);
}

bool CMagicControlUI::IsEffectOn() const
{
    return ControlUtil::IsOptionSelected(Content(), "magic_enable_option");
}

void CMagicControlUI::EnableEffectChoice(bool enabled)
{
    ControlUtil::SetEnabled(Content(), "magic_option_layout", enabled);
}

void CMagicControlUI::SetEffect(int n)
{
    for (int i = 1; i <= kEffects; ++i)
        if (auto *option = Control<COptionUI>(EffectName(i)))
            option->Selected(false, false);
    m_effect = n >= 1 && n <= kEffects ? n : 0;
    if (m_effect != 0)
        ControlUtil::SelectOption(Content(), EffectName(m_effect), true, false);
}

void CMagicControlUI::EnableChanged(bool on)
{
    // The choices follow the switch at once; the library may still refuse.
    EnableEffectChoice(on);
    RunAudio([on](CHeadsetAudio &audio) {
        // The toggle only flips the state, so it runs only when the stored state differs from on;
        // 1 is returned when there is nothing to do.
        return (audio.System().magicEnable != 0) == on ? 1 : audio.ToggleVoiceEffect();
    });
}

void CMagicControlUI::EffectChosen(int n)
{
    // An effect outside 1 to kEffects clears the selection and sends nothing to the library.
    if (n < 1 || n > kEffects) {
        SetEffect(0);
        return;
    }
    RunAudio([n](CHeadsetAudio &audio) { return audio.SelectVoiceEffect(n); });
}
