#pragma once

#include "headset/HeadsetAudio.h"
#include "ui/DevicePanelUI.h"

#include <functional>

class CIlvaneHS6533Device;

// What the headset's panels (voice, voice effect, surround) share: the
// headset they are bound to, its audio settings as last published, and the
// way their changes run. A change runs on the headset's worker (the audio
// library talks to the sound server); when it is done every headset panel
// of the page shows the settings again, so a refused change shows the state
// that stands.
class CHeadsetPanelUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    using CDevicePanelUI::CDevicePanelUI;

    CIlvaneHS6533Device *Headset() const;
    // The settings as the audio library last left them (the profile's when
    // the library is not there).
    CHeadsetAudio::View AudioView() const;

protected:
    // Runs change on the headset's worker; then, on the UI thread, done with
    // its result (when given) and every headset panel of the page refreshed.
    void RunAudio(std::function<int(CHeadsetAudio &)> change, std::function<void(int)> done = {});
    // Why the audio controls do nothing, or what became of the curve: the
    // text id for the note of a panel ("" when all is well).
    static QString AudioProblemTextId(const CHeadsetAudio::View &view);
    // Enables the panel's controls while the library works; shows the note.
    void ShowAudioState(const CHeadsetAudio::View &view, const char *noteLabel,
                        const QString &goodNoteId);

private:
    void RefreshHeadsetPanels();
};
