/*
 * Keeps the voice panel's controls: the equaliser curve options and band sliders, the microphone
 * and monitor switches and levels, and the names of the saved custom curves. Once the layout is
 * built, OnBuilt sets the slider ranges and ties each slider to its value label. Refresh then
 * copies the published audio settings into the controls, and the user's changes go back to the
 * library through the panel's action methods. Changes made here to the name combo block its
 * signals, so showing the library's state is not reported as the user's choice.
 */
#include "headset/ui/Voice6533ControlUI.h"

#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QString Name(const char *prefix, int n)
{
    // For example, Name("6533_eq_hz_slider_", 3) gives "6533_eq_hz_slider_3"; band sliders count
    // from 0 and curve options from 1.
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The combo remembers the index it last reported; a quiet change moves it too.
void SetComboIndexQuietly(QComboBox *combo, int index)
{
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
    // The stored value is the index the combo actually took, -1 when nothing is selected.
    combo->setProperty("_vornel_combo_last", combo->currentIndex());
}

} // namespace

CVoice6533ControlUI::CVoice6533ControlUI(QWidget *parent) : CHeadsetPanelUI(kLayout, parent) {}

void CVoice6533ControlUI::OnBuilt()
{
    // Each slider's value stands beside it, also while it is dragged.
    const auto showValue = [this](const QString &slider, const QString &label) {
        if (auto *s = Control<QSlider>(slider)) {
            connect(s, &QSlider::valueChanged, this, [this, label](int value) {
                ControlUtil::SetText(Content(), label, QString::number(value));
            });
            ControlUtil::SetText(Content(), label, QString::number(s->value()));
        }
    };
    for (int i = 0; i < kEqBandCount; ++i) {
        if (auto *band = Control<QSlider>(Name("6533_eq_hz_slider_", i)))
            band->setRange(kBandMin, kBandMax);
        showValue(Name("6533_eq_hz_slider_", i), Name("6533_eq_hz_value_", i));
    }
    for (const char *slider : {"6533_MicIn_slider", "6533_MicMoniter_slider"}) {
        if (auto *s = Control<QSlider>(slider))
            s->setRange(0, 100);
    }
    showValue("6533_MicIn_slider", "6533_MicIn_value");
    showValue("6533_MicMoniter_slider", "6533_MicMoniter_value");
    if (auto *edit = Control<QLineEdit>("custom_eq_name_edit"))
        edit->setPlaceholderText(LookupText("custom_eq_name_tip"));
    // The unsaved mark stays hidden until Refresh finds unsaved bands on the custom curve.
    ControlUtil::SetVisible(Content(), "custom_eq_unsaved_label", false);
}

void CVoice6533ControlUI::Refresh()
{
    if (Headset() == nullptr)
        return;
    const CHeadsetAudio::View view = AudioView();
    const HeadsetSystemRecord &s = view.system;
    SetCurve(s.eqType);
    // The custom curve controls are usable only while the custom curve type is chosen.
    SetCustomMode(s.eqType == kEqTypeCustom);
    // Setting a slider also updates its value label through the valueChanged connection made in
    // OnBuilt.
    for (int i = 0; i < kEqBandCount; ++i)
        SetBand(i, view.bands[std::size_t(i)]);
    SetMicOn(s.micInSelect != 0);
    SetMicLevel(s.micInValue);
    SetMonitorOn(s.micMonitorSelect != 0);
    SetMonitorLevel(s.micMonitorValue);
    ShowCustomNames(view.customNames, s.customEqSelectIndex);
    ControlUtil::SetVisible(Content(), "custom_eq_unsaved_label",
                            view.bandsUnsaved && s.eqType == kEqTypeCustom);
    // Without the library the profile's values are shown, and nothing here
    // can change them.
    ControlUtil::SetEnabled(Content(), "voice_audio_layout", view.started);
    ShowEqualiserNote(view);
}

void CVoice6533ControlUI::ShowEqualiserNote(const CHeadsetAudio::View &view)
{
    ShowAudioState(view, "voice_note_label",
                   view.equaliser == CHeadsetAudio::EqualiserState::kNotApplied
                       ? QStringLiteral("eq_not_applied_text")
                       : QStringLiteral("eq_software_text"));
}

void CVoice6533ControlUI::ShowCustomNames(const std::vector<std::string> &names, int selected)
{
    auto *combo = Control<QComboBox>("custom_eq_name_combo");
    if (combo == nullptr)
        return;
    // The combo is rebuilt only when its texts differ from names in count or order: items A, B
    // against names A, B are kept as they are, while names A, C rebuild the combo.
    bool same = combo->count() == int(names.size());
    for (int k = 0; same && k < combo->count(); ++k)
        same = combo->itemText(k) == QString::fromStdString(names[std::size_t(k)]);
    if (!same) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const std::string &name : names)
            AddCustomName(QString::fromStdString(name));
    }
    // An index outside the list, e.g. 3 when there are two names, leaves no name selected.
    SetComboIndexQuietly(combo, selected >= 0 && selected < combo->count() ? selected : -1);
}

// ---------------------------------------------------------------- accessors

void CVoice6533ControlUI::SetCurve(int n)
{
    for (int i = 1; i <= kCurves; ++i)
        if (auto *option = Control<COptionUI>(Name("6533_eq_option_", i)))
            option->Selected(false, false);
    // A curve outside 1 to kCurves clears every option and stores 0.
    m_curve = n >= 1 && n <= kCurves ? n : 0;
    if (m_curve != 0)
        ControlUtil::SelectOption(Content(), Name("6533_eq_option_", m_curve), true, false);
}

void CVoice6533ControlUI::SetCustomMode(bool on)
{
    ControlUtil::SetEnabled(Content(), "custom_eq_option_layout", on);
}

void CVoice6533ControlUI::SetBand(int i, int value)
{
    if (auto *slider = Control<QSlider>(Name("6533_eq_hz_slider_", i)))
        slider->setValue(value);
}

int CVoice6533ControlUI::GetBand(int i) const
{
    const auto *slider = Control<QSlider>(Name("6533_eq_hz_slider_", i));
    // -1 when the slider is missing; the level actions, such as MicLevelSettled, send nothing for
    // a negative value.
    return slider != nullptr ? slider->value() : -1;
}

void CVoice6533ControlUI::SetMicOn(bool on)
{
    ControlUtil::SelectOption(Content(), "6533_MicIn_option", on, false);
}

void CVoice6533ControlUI::SetMonitorOn(bool on)
{
    ControlUtil::SelectOption(Content(), "6533_MicMoniter_option", on, false);
}

void CVoice6533ControlUI::SetMicLevel(int value)
{
    if (auto *slider = Control<QSlider>("6533_MicIn_slider"))
        slider->setValue(value);
}

int CVoice6533ControlUI::GetMicLevel() const
{
    const auto *slider = Control<QSlider>("6533_MicIn_slider");
    return slider != nullptr ? slider->value() : -1;
}

void CVoice6533ControlUI::SetMonitorLevel(int value)
{
    if (auto *slider = Control<QSlider>("6533_MicMoniter_slider"))
        slider->setValue(value);
}

int CVoice6533ControlUI::GetMonitorLevel() const
{
    const auto *slider = Control<QSlider>("6533_MicMoniter_slider");
    return slider != nullptr ? slider->value() : -1;
}

void CVoice6533ControlUI::SetCustomName(const QString &name)
{
    if (auto *edit = Control<QLineEdit>("custom_eq_name_edit"))
        edit->setText(name);
}

QString CVoice6533ControlUI::GetCustomName() const
{
    const auto *edit = Control<QLineEdit>("custom_eq_name_edit");
    return edit != nullptr ? edit->text() : QString();
}

void CVoice6533ControlUI::AddCustomName(const QString &name)
{
    if (auto *combo = Control<QComboBox>("custom_eq_name_combo")) {
        const QSignalBlocker quiet(combo);
        // The name is the user's text, never a text id.
        combo->addItem(name, name);
        // Gives the new item's row a height hint of 30.
        combo->setItemData(combo->count() - 1, QSize(0, 30), Qt::SizeHintRole);
    }
}

int CVoice6533ControlUI::SelectedCustom() const
{
    const auto *combo = Control<QComboBox>("custom_eq_name_combo");
    // Also -1 when no curve is selected; SaveClicked and DeleteClicked take a negative value to
    // mean none is.
    return combo != nullptr ? combo->currentIndex() : -1;
}

int CVoice6533ControlUI::CustomCount() const
{
    const auto *combo = Control<QComboBox>("custom_eq_name_combo");
    return combo != nullptr ? combo->count() : 0;
}

void CVoice6533ControlUI::SelectCustom(int k)
{
    if (auto *combo = Control<QComboBox>("custom_eq_name_combo"))
        SetComboIndexQuietly(combo, k);
    // Choosing a stored curve empties the name field, so a save without a name then overwrites
    // that curve after asking.
    SetCustomName(QString());
}

void CVoice6533ControlUI::RemoveCustom(int k)
{
    if (auto *combo = Control<QComboBox>("custom_eq_name_combo")) {
        const QSignalBlocker quiet(combo);
        // Signals stay blocked even when the removed item was the current one, so the change of
        // current index is not reported.
        combo->removeItem(k);
    }
}

void CVoice6533ControlUI::RemoveAllCustom()
{
    if (auto *combo = Control<QComboBox>("custom_eq_name_combo")) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
}

QString CVoice6533ControlUI::CustomNameAt(int k) const
{
    const auto *combo = Control<QComboBox>("custom_eq_name_combo");
    // Empty for an index outside the list.
    return combo != nullptr && k >= 0 && k < combo->count() ? combo->itemText(k) : QString();
}
