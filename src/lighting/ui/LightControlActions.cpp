// What the user does on the lighting panel, brought to the device.
#include "family/IlvaneUSBDevice.h"
#include "lighting/LightSelectionWords.h"
#include "lighting/ui/ColorPaletteUI.h"
#include "lighting/ui/ColorSelectWnd.h"
#include "lighting/ui/ColourButton.h"
#include "lighting/ui/LightControlUI.h"
#include "lighting/ui/LightDeviceAccess.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/PanelHost.h"
#include "ui/WindowBase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>

namespace {

// Object names of the lighting and audio R, G, B edits, indexed by the component 0, 1, 2 that the
// edit-left handlers receive.
const char *const kColourEdits[3] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
const char *const kAudioEdits[3] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

// The number in an edit: text that is not a number reads as 0, anything
// above 255 as 255; the edit then shows what was taken.
std::uint8_t TakeEditNumber(QLineEdit *edit)
{
    if (edit == nullptr)
        return 0;
    bool number = false;
    // Empty or non-digit text fails the parse and counts as 0. For example " 300 " parses to 300,
    // is clamped to 255 and the edit is rewritten as "255"; "abc" becomes 0.
    const long long typed = edit->text().trimmed().toLongLong(&number);
    const int value = int(std::clamp<long long>(number ? typed : 0, 0, 255));
    // The edit is rewritten only when its text differs, so an edit already showing the taken
    // number is left untouched.
    if (edit->text() != QString::number(value))
        edit->setText(QString::number(value));
    return static_cast<std::uint8_t>(value);
}

int DialogDpi(QWidget *panel)
{
    // The DPI comes from the panel's top-level window when that is a CWindowBase; otherwise the
    // colour window gets 96.
    const auto *window = qobject_cast<CWindowBase *>(panel->window());
    return window != nullptr ? window->Dpi() : 96;
}

} // namespace

LightInfoRecord CLightControlUI::Current() const
{
    // Prefers the selection last shown or applied, so quick successive changes build on each other
    // while the worker is still writing them. Only before any selection does it fall back to the
    // device's own record, or to a default record when there is no device.
    if (m_haveSelection)
        return m_selection;
    return Device() != nullptr ? Device()->LightSelection() : LightInfoRecord{};
}

void CLightControlUI::ApplySelection(const LightInfoRecord &selection, bool clearHold,
                                     bool switchGroup)
{
    CIlvaneUSBDevice *device = Device();
    IPanelHost *host = Host();
    // Without a device or host nothing is recorded, so m_selection keeps its previous value.
    if (device == nullptr || host == nullptr)
        return;
    // Recorded before the write is queued, so the next Current() already sees this change.
    m_selection = selection;
    m_haveSelection = true;
    // The words and the screen size are computed here on the UI thread and captured by value,
    // because the lambda runs later on the device's worker.
    const LightSelectionWords words = PackLightSelection(selection);
    const QSize screen = host->ScreenSize();
    // A write the device does not take puts the profile back (DeviceWrite).
    host->DeviceWrite(*device, [device, words, screen, clearHold, switchGroup] {
        // A change made here takes the device out of synchronised lighting.
        if (clearHold)
            device->Link().SetLightHold(false);
        // Inside the worker the order is: set the selection, optionally load the custom group,
        // save the profile, reload the lighting settings, then write. The write's result is what
        // DeviceWrite receives.
        device->SetLightSelection(words.word1, words.word2, words.word3, words.word4);
        if (switchGroup)
            LightDeviceAccess::LoadCustomGroup(*device);
        device->SaveProfile();
        device->LoadLightSettings();
        return device->WriteSettings(0, 0, {1, screen.width(), screen.height(), 0, 0});
    });
}

void CLightControlUI::EffectChosen()
{
    const int effect = SelectedEffect();
    // Skips a combo without a choice (-1) and any index that does not fit the record's byte field.
    if (effect < 0 || effect > 0xFF)
        return;
    // Controls are enabled for the new effect before the selection is sent.
    EnableFor(effect);
    LightInfoRecord s = Current();
    s.selectItem = static_cast<std::uint8_t>(effect);
    ApplySelection(s, true);
}

void CLightControlUI::BrightnessChosen()
{
    const auto *slider = Control<QSlider>("deng_light_slider");
    if (slider == nullptr)
        return;
    LightInfoRecord s = Current();
    // Clamped to 0..kLevels (4) so the byte stays within the range SetLists gave the slider.
    s.light = static_cast<std::uint8_t>(std::clamp(slider->value(), 0, kLevels));
    ApplySelection(s, true);
}

void CLightControlUI::SpeedChosen()
{
    const auto *slider = Control<QSlider>("deng_speed_slider");
    if (slider == nullptr)
        return;
    LightInfoRecord s = Current();
    s.speed = static_cast<std::uint8_t>(std::clamp(slider->value(), 0, kLevels));
    ApplySelection(s, true);
}

void CLightControlUI::DirectionChosen(int direction)
{
    LightInfoRecord s = Current();
    // Any non-zero direction is stored as 1, and 0 as 0.
    s.fx = direction != 0 ? 1 : 0;
    ApplySelection(s, true);
}

void CLightControlUI::ColourCycleChosen(bool on)
{
    LightInfoRecord s = Current();
    s.multiColor = on ? 1 : 0;
    // The colour button shows the rainbow at once; the check is left as the user set it.
    ColourButton::SetCycling(Control("deng_colordp_btn"), on);
    ApplySelection(s, true);
}

std::array<std::uint8_t, 3> CLightControlUI::ReadColourEdits()
{
    return {TakeEditNumber(Control<QLineEdit>(kColourEdits[0])),
            TakeEditNumber(Control<QLineEdit>(kColourEdits[1])),
            TakeEditNumber(Control<QLineEdit>(kColourEdits[2]))};
}

void CLightControlUI::ColourEditLeft(int component)
{
    // Returns when the component is out of range or its edit is missing, which keeps the fields
    // index below within 0..2.
    if (component < 0 || component > 2 || Control<QLineEdit>(kColourEdits[component]) == nullptr)
        return;
    // All three edits are normalised and redisplayed, but only the left component is copied; the
    // other two channels come from the current selection.
    const std::array<std::uint8_t, 3> rgb = ReadColourEdits();
    LightInfoRecord s = Current();
    std::uint8_t *fields[3] = {&s.red, &s.green, &s.blue};
    *fields[component] = rgb[std::size_t(component)];
    // Choosing a single colour ends colour cycling, so the cycle check and the colour button's
    // rainbow are cleared as well.
    s.multiColor = 0;
    ShowColour(s.red, s.green, s.blue);
    if (auto *cycle = Control<COptionUI>("deng_7color_check"))
        cycle->Selected(false, false);
    ColourButton::SetCycling(Control("deng_colordp_btn"), false);
    ApplySelection(s, true);
}

void CLightControlUI::TakeColour(std::uint32_t argb, bool clearHold)
{
    LightInfoRecord s = Current();
    // Channel bytes are taken by shifting and the alpha is dropped. For example 0xFF12A0FF gives
    // red 0x12, green 0xA0 and blue 0xFF.
    s.red = static_cast<std::uint8_t>(argb >> 16);
    s.green = static_cast<std::uint8_t>(argb >> 8);
    s.blue = static_cast<std::uint8_t>(argb);
    s.multiColor = 0;
    ShowColour(s.red, s.green, s.blue);
    if (auto *cycle = Control<COptionUI>("deng_7color_check"))
        cycle->Selected(false, false);
    ColourButton::SetCycling(Control("deng_colordp_btn"), false);
    ApplySelection(s, clearHold);
}

void CLightControlUI::PaletteChanged()
{
    // Acts only when the palette control exists; without it PaletteColour would give opaque black.
    if (Control<CColorPaletteUI>("deng_Color_Pallet") != nullptr)
        TakeColour(PaletteColour(), true);
}

void CLightControlUI::QuickColourChosen(int n)
{
    // A quick colour leaves the device in synchronised lighting.
    if (QWidget *swatch = Control(QStringLiteral("color_option_%1").arg(n)))
        TakeColour(ColourButton::Colour(swatch), false);
}

void CLightControlUI::ColourWindowChosen()
{
    const LightInfoRecord now = Current();
    const QColor initial(now.red, now.green, now.blue);
    // Seven-colour is always offered here, and it starts checked when the selection is cycling; an
    // empty result means the user cancelled.
    const std::optional<ColourChoice> choice =
        CColorSelectWnd::Choose(window(), initial, now.multiColor != 0, true, DialogDpi(this));
    if (!choice)
        return;
    // A plain colour goes through TakeColour, which also clears cycling. The seven-colour path
    // keeps the current red, green and blue and only sets multiColor.
    if (!choice->sevenColour) {
        TakeColour(choice->colour.rgb(), true);
        return;
    }
    LightInfoRecord s = now;
    s.multiColor = 1;
    if (auto *cycle = Control<COptionUI>("deng_7color_check"))
        cycle->Selected(true, false);
    ColourButton::SetCycling(Control("deng_colordp_btn"), true);
    ApplySelection(s, true);
}

void CLightControlUI::BoardModeChosen()
{
    const int mode = SelectedBoardMode();
    // Board mode and custom group exist only on keyboards (type codes 1 and 9); -1 means no
    // choice.
    if (!IsKeyboard() || mode < 0)
        return;
    LightInfoRecord s = Current();
    s.zzccLedMode = static_cast<std::uint8_t>(mode);
    ApplySelection(s, true);
}

void CLightControlUI::CustomGroupChosen()
{
    const int group = SelectedCustomGroup();
    if (!IsKeyboard() || group < 0 || group >= kCustomGroups)
        return;
    LightInfoRecord s = Current();
    s.customGroup = static_cast<std::uint8_t>(group);
    // switchGroup makes the worker load the keyboard's custom group after it sets the selection.
    ApplySelection(s, true, true);
}

void CLightControlUI::PaintModeChosen(bool lit)
{
    // Ignored on other families, so m_paintLit keeps its value there.
    if (IsKeyboard())
        m_paintLit = lit;
}

void CLightControlUI::PaintKeys(const std::vector<int> &positions)
{
    CIlvaneUSBDevice *device = Device();
    // An empty position list sends nothing.
    if (device == nullptr || Host() == nullptr || !IsKeyboard() || positions.empty())
        return;
    const LightInfoRecord s = Current();
    // Lit painting uses the selection's colour and dark painting uses 0, 0, 0. The colour is fixed
    // now, so a later colour change does not alter a paint that is already queued.
    const std::array<std::uint8_t, 3> colour =
        m_paintLit ? std::array<std::uint8_t, 3>{s.red, s.green, s.blue}
                   : std::array<std::uint8_t, 3>{0, 0, 0};
    // Unlike ApplySelection, no profile save, settings load or settings write follows the paint.
    Host()->DeviceWork(*device, [device, positions, colour] {
        LightDeviceAccess::PaintKeys(*device, positions, colour);
    });
}

// ---------------------------------------------------------------- audio lighting

void CLightControlUI::StoreAudio(const AudioLightRecord &record)
{
    CIlvaneUSBDevice *device = Device();
    if (device == nullptr || Host() == nullptr || !IsKeyboard())
        return;
    // Saved and loaded into the effect; nothing goes to the keyboard.
    Host()->DeviceWork(*device, [device, record] {
        // A failed set returns before the profile is saved.
        if (!LightDeviceAccess::SetAudioLight(*device, record))
            return;
        device->SaveProfile();
        device->LoadLightSettings();
    });
}

void CLightControlUI::AudioRecordChanged()
{
    if (!IsKeyboard())
        return;
    int mode = 0;
    // true takes the colour shown on the audio colour button into the edited colour; the record is
    // then shown again and stored.
    const AudioLightRecord record = GetAudioLight(true, &mode);
    SetAudioLight(record, mode);
    StoreAudio(record);
}

void CLightControlUI::AudioColourKindChosen()
{
    if (!IsKeyboard())
        return;
    int mode = 0;
    // After the user switches between foreground and background, the shown colour is not taken
    // (false), so the newly chosen kind shows its own stored colour.
    const AudioLightRecord record = GetAudioLight(false, &mode);
    SetAudioLight(record, mode);
    StoreAudio(record);
}

void CLightControlUI::SetEditedAudioColour(std::uint32_t argb)
{
    if (!IsKeyboard())
        return;
    // Starts from m_audio, the record last shown, and writes the colour into the kind being
    // edited: foreground for mode 1, background otherwise. colorType records that kind.
    AudioLightRecord record = m_audio;
    const auto r = std::uint8_t(argb >> 16), g = std::uint8_t(argb >> 8), b = std::uint8_t(argb);
    if (m_audioEditMode == 1)
        record.fgRed = r, record.fgGreen = g, record.fgBlue = b;
    else
        record.bkRed = r, record.bkGreen = g, record.bkBlue = b;
    record.colorType = static_cast<std::uint8_t>(m_audioEditMode);
    SetAudioLight(record, m_audioEditMode);
    StoreAudio(record);
}

void CLightControlUI::AudioPaletteChanged()
{
    if (auto *palette = Control<CColorPaletteUI>("deng_audioColor_Pallet"))
        SetEditedAudioColour(palette->GetSelectColor());
}

void CLightControlUI::AudioQuickColourChosen(int n)
{
    if (QWidget *swatch = Control(QStringLiteral("audiocolor_option_%1").arg(n)))
        SetEditedAudioColour(ColourButton::Colour(swatch));
}

void CLightControlUI::AudioEditLeft(int component)
{
    // All three edits are read so that the packed colour is complete, and each is normalised to
    // 0..255.
    if (component < 0 || component > 2 || Control<QLineEdit>(kAudioEdits[component]) == nullptr)
        return;
    const std::uint8_t r = TakeEditNumber(Control<QLineEdit>(kAudioEdits[0]));
    const std::uint8_t g = TakeEditNumber(Control<QLineEdit>(kAudioEdits[1]));
    const std::uint8_t b = TakeEditNumber(Control<QLineEdit>(kAudioEdits[2]));
    // For example, edits of 10, 20 and 30 pack to 0xFF0A141E.
    SetEditedAudioColour(0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
}

void CLightControlUI::AudioColourWindowChosen()
{
    if (!IsKeyboard())
        return;
    // Seven-colour is offered only while the foreground is edited; for the background it starts
    // off and cannot be chosen.
    const bool foreground = m_audioEditMode == 1;
    const QColor initial = foreground ? QColor(m_audio.fgRed, m_audio.fgGreen, m_audio.fgBlue)
                                      : QColor(m_audio.bkRed, m_audio.bkGreen, m_audio.bkBlue);
    const std::optional<ColourChoice> choice = CColorSelectWnd::Choose(
        window(), initial, foreground && m_audio.sevenColor != 0, foreground, DialogDpi(this));
    if (!choice)
        return;
    // The cycle flag goes into m_audio before SetEditedAudioColour copies it, so it is stored
    // together with the colour; a background choice leaves the flag as it was.
    if (foreground)
        m_audio.sevenColor = choice->sevenColour ? 1 : 0;
    SetEditedAudioColour(choice->colour.rgb());
}
