/*
 * Ties the headset panels to the headset's audio settings. A panel reads the published settings
 * through AudioView and sends a change through RunAudio, whose two closures share one result. The
 * first closure runs the change against the headset's audio; the second refreshes every headset
 * panel of the page and hands the result to done. AudioProblemTextId and ShowAudioState turn the
 * library's start result into a panel's note.
 */
#include "headset/ui/HeadsetPanelUI.h"

#include "headset/IlvaneHS6533Device.h"
#include "ui/ControlUtil.h"
#include "ui/PanelHost.h"
#include "ui/TextResources.h"

#include <QPointer>
#include <memory>

CIlvaneHS6533Device *CHeadsetPanelUI::Headset() const
{
    // Null when the panel has no device or its device is not this headset model; the callers then
    // do nothing.
    return dynamic_cast<CIlvaneHS6533Device *>(Device());
}

CHeadsetAudio::View CHeadsetPanelUI::AudioView() const
{
    CIlvaneHS6533Device *headset = Headset();
    return headset != nullptr ? headset->Audio().Snapshot() : CHeadsetAudio::View{};
}

void CHeadsetPanelUI::RunAudio(std::function<int(CHeadsetAudio &)> change,
                               std::function<void(int)> done)
{
    CIlvaneHS6533Device *headset = Headset();
    if (headset == nullptr || Host() == nullptr || !change)
        return;
    // Shared so that the completion closure reads the int the change closure wrote.
    auto result = std::make_shared<int>(0);
    QPointer<CHeadsetPanelUI> self(this);
    Host()->DeviceWork(
        *headset,
        [headset, change = std::move(change), result] { *result = change(headset->Audio()); },
        [self, done = std::move(done), result] {
            // The panel may have been destroyed while the change ran; then nothing is refreshed
            // and done is not called.
            if (self.isNull())
                return;
            self->RefreshHeadsetPanels();
            if (done)
                done(*result);
        });
}

void CHeadsetPanelUI::RefreshHeadsetPanels()
{
    QWidget *page = PageRoot();
    // Without a page, only this panel is shown again.
    if (page == nullptr) {
        ShowValues();
        return;
    }
    for (CHeadsetPanelUI *panel : page->findChildren<CHeadsetPanelUI *>())
        panel->ShowValues();
}

QString CHeadsetPanelUI::AudioProblemTextId(const CHeadsetAudio::View &view)
{
    // No start result yet means the library is still starting.
    if (!view.start)
        return QStringLiteral("headset_audio_starting_text");
    switch (*view.start) {
    case CHeadsetAudio::StartResult::kStarted:
        break;
    case CHeadsetAudio::StartResult::kNoLibrary:
        return QStringLiteral("headset_audio_no_library_text");
    case CHeadsetAudio::StartResult::kInitFailed:
        return QStringLiteral("headset_audio_no_server_text");
    case CHeadsetAudio::StartResult::kNoDevice:
        return QStringLiteral("headset_audio_no_device_text");
    }
    return QString();
}

void CHeadsetPanelUI::ShowAudioState(const CHeadsetAudio::View &view, const char *noteLabel,
                                     const QString &goodNoteId)
{
    const QString problem = AudioProblemTextId(view);
    ControlUtil::SetText(Content(), noteLabel,
                         LookupText(problem.isEmpty() ? goodNoteId : problem));
    if (QWidget *note = Control(noteLabel))
        note->setProperty("problem", !problem.isEmpty());
}
