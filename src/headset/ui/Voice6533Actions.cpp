// What the voice panel does when the user changes one of its controls: the
// change goes to the headset's audio library on the headset's worker, and
// the panel then shows what stands.

#include "headset/ui/Voice6533ControlUI.h"

#include "headset/IlvaneHS6533Device.h"
#include "ui/PanelHost.h"

#include <QPointer>

namespace {

// The result of SaveCustomCurve when 20 curves exist.
constexpr int kCurvesFull = -1;

} // namespace

void CVoice6533ControlUI::CurveChosen(int n)
{
    if (n < 1 || n > kCurves) {
        SetCurve(0);
        return;
    }
    QPointer<CVoice6533ControlUI> self(this);
    RunAudio(
        [n](CHeadsetAudio &audio) {
            const int result = audio.SelectCurve(n);
            // The custom curves chosen before any was saved: the bands as
            // they are become an unsaved custom curve.
            if (n == kEqTypeCustom && result == 0 && audio.System().eqType != kEqTypeCustom)
                return audio.MoveBand(1, audio.Bands()[0]);
            return result;
        },
        [self](int) {
            if (!self.isNull())
                self->SetCustomName(QString());
        });
}

void CVoice6533ControlUI::BandSettled(int i)
{
    const int value = GetBand(i);
    if (i < 0 || i >= kEqBandCount || value < kBandMin)
        return;
    QPointer<CVoice6533ControlUI> self(this);
    RunAudio([i, value](CHeadsetAudio &audio) { return audio.MoveBand(i + 1, value); },
             [self](int) {
                 if (self.isNull() || self->Host() == nullptr)
                     return;
                 // Once per run the user hears why the curve changes nothing.
                 if (self->AudioView().equaliser == CHeadsetAudio::EqualiserState::kNotApplied &&
                     !self->m_toldNotApplied) {
                     self->m_toldNotApplied = true;
                     self->Host()->ShowMessage("eq_not_applied_text");
                 }
             });
}

void CVoice6533ControlUI::MicLevelSettled()
{
    const int value = GetMicLevel();
    if (value >= 0)
        RunAudio([value](CHeadsetAudio &audio) { return audio.SetMicLevel(value); });
}

void CVoice6533ControlUI::MonitorLevelSettled()
{
    const int value = GetMonitorLevel();
    if (value >= 0)
        RunAudio([value](CHeadsetAudio &audio) { return audio.SetMonitorLevel(value); });
}

// The options say on or off; the library's toggles run only when the state
// differs, so a repeated notification changes nothing.
void CVoice6533ControlUI::MicOptionChanged(bool on)
{
    RunAudio([on](CHeadsetAudio &audio) {
        return (audio.System().micInSelect != 0) == on ? 1 : audio.ToggleMicMute();
    });
}

void CVoice6533ControlUI::MonitorOptionChanged(bool on)
{
    RunAudio([on](CHeadsetAudio &audio) {
        return (audio.System().micMonitorSelect != 0) == on ? 1 : audio.ToggleMonitorMute();
    });
}

void CVoice6533ControlUI::CustomChosen(int index)
{
    if (index < 0)
        return;
    SetCustomName(QString());
    RunAudio([index](CHeadsetAudio &audio) { return audio.ApplyCustomCurve(index); });
}

void CVoice6533ControlUI::SaveClicked()
{
    if (Host() == nullptr)
        return;
    const QString name = GetCustomName().trimmed();
    if (name.isEmpty()) {
        // Without a name the selected curve is overwritten: asked first.
        if (SelectedCustom() < 0) {
            Host()->ShowMessage("custom_eq_name_needed_text");
            return;
        }
        if (Host()->ShowMessage("custom_eq_overwrite_ask_text", true) != 1)
            return;
    }
    QPointer<CVoice6533ControlUI> self(this);
    RunAudio(
        [name = name.toStdString()](CHeadsetAudio &audio) { return audio.SaveCustomCurve(name); },
        [self, named = !name.isEmpty()](int result) {
            if (self.isNull() || self->Host() == nullptr)
                return;
            if (result == 1)
                self->SetCustomName(QString());
            else if (result == kCurvesFull)
                self->Host()->ShowMessage("custom_eq_limit_text");
            else if (named)
                self->Host()->ShowMessage("message_text_5");
        });
}

void CVoice6533ControlUI::DeleteClicked()
{
    if (Host() == nullptr || SelectedCustom() < 0)
        return;
    if (Host()->ShowMessage("custom_eq_delete_ask_text", true) != 1)
        return;
    RunAudio([](CHeadsetAudio &audio) { return audio.DeleteCustomCurve(); });
}
