/*
 * Shows the virtual surround switch from the published settings, greyed until the library has
 * started, and sends a switched value to the library through RunAudio.
 */
#include "headset/ui/VirtualSurroundUI.h"

#include "ui/ControlUtil.h"

CVirtualSurroundUI::CVirtualSurroundUI(QWidget *parent) : CHeadsetPanelUI(kLayout, parent) {}

void CVirtualSurroundUI::Refresh()
{
    if (Headset() == nullptr)
        return;
    const CHeadsetAudio::View view = AudioView();
    ControlUtil::SelectOption(Content(), "virtual_surround_option", view.surround, false);
    ControlUtil::SetEnabled(Content(), "virtual_surround_option", view.started);
    ShowAudioState(view, "surround_note_label", QStringLiteral("surround_note_text"));
}

void CVirtualSurroundUI::SurroundChanged(bool on)
{
    RunAudio([on](CHeadsetAudio &audio) { return audio.SetSurround(on); });
}
