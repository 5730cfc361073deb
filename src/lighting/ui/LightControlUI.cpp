/*
 * Builds and fills the lighting panel. OnBuilt sets up validators, the quick-colour swatches and
 * the numbered combos once the layout exists. OnBound scopes option groups to the device family,
 * and Refresh reads the device's effect lists, selection and audio record into the controls.
 * SetSelection and SetAudioLight copy a record into the controls and into m_selection or m_audio,
 * which the action handlers then build on. Combos and sliders are set under QSignalBlocker so
 * their change signals are not emitted while values are only being shown.
 */
#include "lighting/ui/LightControlUI.h"

#include "family/IlvaneUSBDevice.h"
#include "lighting/ColourOptionFile.h"
#include "lighting/ui/ColorPaletteUI.h"
#include "lighting/ui/ColourButton.h"
#include "lighting/ui/LightDeviceAccess.h"
#include "ui/ControlUtil.h"
#include "ui/DigitsValidator.h"
#include "ui/OptionUI.h"
#include "ui/PanelHost.h"
#include "ui/RowHidingComboUI.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

namespace {

QString Name(const char *prefix, int n)
{
    // Builds object names from a prefix and a number; for example, Name("color_option_", 3) is
    // "color_option_3".
    return QString::fromLatin1(prefix) + QString::number(n);
}

std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Packs an opaque ARGB value; for example, Argb(255, 128, 0) is 0xFFFF8000.
    return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

void SetComboIndex(QComboBox *combo, int index)
{
    if (combo == nullptr)
        return;
    const QSignalBlocker quiet(combo);
    // An out-of-range index, such as a record byte beyond the combo's items, clears the choice to
    // -1 rather than keeping the old one.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// Fills a combo with n items whose texts are the text id with the item's
// number put in, keeping its current choice.
void FillNumbered(QComboBox *combo, int count, const QString &textId)
{
    // Returns early when the combo already holds count items, so repeated calls do not rebuild it.
    if (combo == nullptr || combo->count() == count)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (int i = 0; i < count; ++i)
        combo->addItem(FillNumber(LookupText(textId), i + 1));
}

} // namespace

CLightControlUI::CLightControlUI(QWidget *parent) : CDevicePanelUI(kLayout, parent) {}

void CLightControlUI::OnBuilt()
{
    // Only numbers in the colour edits; what is typed is kept within 0..255
    // when the edit is left.
    for (const char *name : {"deng_edit_R", "deng_edit_G", "deng_edit_B", "deng_audioedit_R",
                             "deng_audioedit_G", "deng_audioedit_B"})
        if (auto *edit = Control<QLineEdit>(name))
            edit->setValidator(new CDigitsValidator(3, edit));
    // The preset colours of the colour window are the quick colours.
    const ColourOptions options = CColourOptionFile().Read();
    for (int i = 0; i < kQuickColours; ++i) {
        ColourButton::SetColour(Control(Name("color_option_", i)), options.presets[std::size_t(i)]);
        ColourButton::SetColour(Control(Name("audiocolor_option_", i)),
                                options.presets[std::size_t(i)]);
    }
    FillNumbered(Control<QComboBox>("light_combo_custommodeSelect"), kCustomGroups,
                 "light_custom_group_item_text");
    FillNumbered(Control<QComboBox>("light_combo_ZZCCmodeSelect"), kBoardModes,
                 "light_board_mode_item_text");
    // Filled only when empty, with one looked-up text per audio mode.
    if (auto *audio = Control<QComboBox>("light_combo_audiomodeSelect");
        audio && audio->count() == 0) {
        const QSignalBlocker quiet(audio);
        for (int i = 0; i < kAudioModes; ++i)
            audio->addItem(LookupText(Name("light_audio_mode_", i) + "_text"));
    }
}

void CLightControlUI::OnBound()
{
    if (Device() == nullptr)
        return;
    // The type code must be set before the group suffix is built and before the values are shown.
    SetFamilyType(Device()->TypeCode());
    // Option groups are window-wide: each page's panel keeps its own.
    const QString suffix = QLatin1Char('_') + QString::number(m_typeCode);
    if (Content() != nullptr)
        for (COptionUI *option : Content()->findChildren<COptionUI *>())
            if (!option->Group().isEmpty() && !option->Group().endsWith(suffix))
                option->SetGroup(option->Group() + suffix);
    ShowValues();
}

void CLightControlUI::Refresh()
{
    CIlvaneUSBDevice *device = Device();
    if (device == nullptr)
        return;
    // The family is set before the selection so that EnableFor, reached through SetSelection, uses
    // that family's rules.
    SetFamilyType(device->TypeCode());
    const LightDeviceAccess::Lists lists = LightDeviceAccess::EffectLists(*device);
    // Brightness and speed both get kLevels as their maximum.
    SetLists(lists.names, lists.visible, lists.customCount, kLevels, kLevels);
    SetSelection(device->LightSelection());
    AudioLightRecord audio;
    // Audio lighting is shown only when the device gives a record; colorType 0 edits the
    // background, anything else the foreground.
    if (LightDeviceAccess::AudioLight(*device, audio))
        SetAudioLight(audio, audio.colorType != 0 ? 1 : 0);
}

void CLightControlUI::SetLists(const std::vector<std::string> &names,
                               const std::vector<int> &visible, int customCount, int brightnessMax,
                               int speedMax)
{
    if (auto *combo = Control<QComboBox>("light_combo_modeSelect")) {
        const QSignalBlocker quiet(combo);
        // The previous index is reapplied after the refill, or the choice is cleared when the new
        // list is shorter.
        const int current = combo->currentIndex();
        combo->clear();
        // The last customCount names are custom lights. For example, 12 names with 2 custom lights
        // gives built-in effects at indices 0..9.
        const int builtIn = int(names.size()) - customCount;
        for (int i = 0; i < int(names.size()); ++i) {
            const QString name = QString::fromStdString(names[std::size_t(i)]);
            // Built-in effects are named by text ids, custom lights by the user.
            combo->addItem(i < builtIn ? LookupText(name) : name, name);
        }
        // Effects the device lacks keep their places (an item's index is its
        // effect) but are left out of the list.
        if (auto *effects = qobject_cast<CRowHidingComboUI *>(combo))
            for (int i = 0; i < int(names.size()); ++i)
                effects->SetRowHidden(i, i < int(visible.size()) && visible[std::size_t(i)] == 0);
        combo->setCurrentIndex(current < combo->count() ? current : -1);
    }
    if (auto *slider = Control<QSlider>("deng_light_slider"))
        slider->setRange(0, brightnessMax);
    if (auto *slider = Control<QSlider>("deng_speed_slider"))
        slider->setRange(0, speedMax);
}

void CLightControlUI::SetSelection(const LightInfoRecord &s)
{
    // Remembered first so that Current() returns this record for the next change.
    m_selection = s;
    m_haveSelection = true;
    // selectItem is used directly as the combo index, as EffectChosen stores it. EnableFor then
    // reads the index back, which is -1 when the item did not exist.
    SetComboIndex(Control<QComboBox>("light_combo_modeSelect"), s.selectItem);
    EnableFor(SelectedEffect());
    if (auto *slider = Control<QSlider>("deng_light_slider")) {
        const QSignalBlocker quiet(slider);
        slider->setValue(s.light);
    }
    if (auto *slider = Control<QSlider>("deng_speed_slider")) {
        const QSignalBlocker quiet(slider);
        slider->setValue(s.speed);
    }
    ShowColour(s.red, s.green, s.blue);
    if (auto *cycle = Control<COptionUI>("deng_7color_check"))
        cycle->Selected(s.multiColor != 0, false);
    ColourButton::SetCycling(Control("deng_colordp_btn"), s.multiColor != 0);
    SetComboIndex(Control<QComboBox>("light_combo_ZZCCmodeSelect"), s.zzccLedMode);
    SetComboIndex(Control<QComboBox>("light_combo_custommodeSelect"), s.customGroup);
    ControlUtil::SelectOption(Content(), s.fx != 0 ? "deng_FXL_check" : "deng_FXR_check", true,
                              false);
}

void CLightControlUI::ShowColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    ControlUtil::SetText(Content(), "deng_edit_R", QString::number(red));
    ControlUtil::SetText(Content(), "deng_edit_G", QString::number(green));
    ControlUtil::SetText(Content(), "deng_edit_B", QString::number(blue));
    const std::uint32_t argb = Argb(red, green, blue);
    if (auto *palette = Control<CColorPaletteUI>("deng_Color_Pallet"))
        palette->SetSelectColor(argb);
    ColourButton::SetColour(Control("deng_colordp_btn"), argb);
}

void CLightControlUI::EnableFor(int effect)
{
    // The rules depend on both the family type code and the effect, so a change to either needs
    // another EnableFor.
    const LightControlState s = LightControlRules(m_typeCode, effect);
    QWidget *root = Content();
    if (root == nullptr)
        return;
    // The keyboard-only parts stay hidden on the other pages.
    ControlUtil::SetVisible(root, "lightcustom_layout", s.customShown);
    ControlUtil::SetVisible(root, "light_combo_ZZCCmodeSelectLayout", s.boardModeShown);
    ControlUtil::SetVisible(root, "light_combo_AudiomodeSelectLayout", s.audioModeShown);
    // Whether synchronised lighting can be offered changes with the devices.
    if (Host() != nullptr)
        m_sync = Host()->SyncOffered();
    // The same-mode control is shown only when the rules offer it and synchronised lighting is
    // available.
    ControlUtil::SetVisible(root, "deng_same_mode", s.sameOffered && m_sync);
    ControlUtil::SetVisible(root, "deng_speed_layout", s.speedShown);
    // The effect layout is always enabled; every other group follows the rules.
    ControlUtil::SetEnabled(root, "lighteffect_layout", true);
    ControlUtil::SetEnabled(root, "deng_7color_check", s.colourCycle);
    ControlUtil::SetEnabled(root, "deng_color_layout", s.colour);
    ControlUtil::SetEnabled(root, "colorpallet_layout", s.palette);
    ControlUtil::SetEnabled(root, "deng_light_layout", s.brightness);
    ControlUtil::SetEnabled(root, "deng_speed_layout", s.speed);
    ControlUtil::SetEnabled(root, "deng_fx_layout", s.direction);
    ControlUtil::SetEnabled(root, "light_color_layout", s.lightColourEnabled);
    ControlUtil::SetEnabled(root, "deng_rgb_layout", s.rgbEnabled);
    // colourPage chooses which page of the colour tab is shown.
    ControlUtil::SelectTab(root, "light_color_tablayout", s.colourPage);
    // The direction captions are text ids given by the rules, because their meaning changes with
    // the effect.
    SetTextId(Control("deng_FXL_check"), s.leftCaption);
    SetTextId(Control("deng_FXR_check"), s.rightCaption);
}

int CLightControlUI::SelectedEffect() const
{
    const auto *combo = Control<QComboBox>("light_combo_modeSelect");
    // Returns -1 both when the combo is missing and when it has no choice.
    return combo != nullptr ? combo->currentIndex() : -1;
}

int CLightControlUI::SelectedCustomGroup() const
{
    const auto *combo = Control<QComboBox>("light_combo_custommodeSelect");
    return combo != nullptr ? combo->currentIndex() : -1;
}

int CLightControlUI::SelectedBoardMode() const
{
    const auto *combo = Control<QComboBox>("light_combo_ZZCCmodeSelect");
    return combo != nullptr ? combo->currentIndex() : -1;
}

std::uint32_t CLightControlUI::PaletteColour() const
{
    const auto *palette = Control<CColorPaletteUI>("deng_Color_Pallet");
    return palette != nullptr ? palette->GetSelectColor() : 0xFF000000u;
}

std::uint32_t CLightControlUI::QuickColour(int n) const
{
    // Reads the colour stored on the swatch; 0 when the swatch is missing or has no colour.
    return ColourButton::Colour(Control(Name("color_option_", n)));
}

std::uint32_t CLightControlUI::AudioQuickColour(int n) const
{
    return ColourButton::Colour(Control(Name("audiocolor_option_", n)));
}

// ---------------------------------------------------------------- audio lighting

void CLightControlUI::SetAudioLight(const AudioLightRecord &record, int editMode)
{
    m_audio = record;
    // Any non-zero edit mode means foreground (1); 0 means background.
    m_audioEditMode = editMode != 0 ? 1 : 0;
    SetComboIndex(Control<QComboBox>("light_combo_audiomodeSelect"), record.audioMode);
    const bool foreground = m_audioEditMode == 1;
    if (auto *fg = Control<COptionUI>("audio_FgColor_check"))
        fg->Selected(foreground, false);
    if (auto *bk = Control<COptionUI>("audio_BkColor_check"))
        bk->Selected(!foreground, false);
    if (auto *cycle = Control<COptionUI>("deng_7audiocolor_check")) {
        // Colour cycling applies only to the foreground. While the background is edited the check
        // is disabled and unchecked, but the stored sevenColor is kept in the record.
        cycle->setEnabled(foreground);
        cycle->Selected(foreground && record.sevenColor != 0, false);
    }
    // The edits, the palette and the colour button show the colour of the kind being edited.
    if (foreground)
        ShowAudioColour(record.fgRed, record.fgGreen, record.fgBlue);
    else
        ShowAudioColour(record.bkRed, record.bkGreen, record.bkBlue);
    // Whether the audio colour can be edited depends on the audio mode alone.
    const bool editable = AudioColourEditable(record.audioMode);
    ControlUtil::SetEnabled(Content(), "light_audiocolor_layout", editable);
    ControlUtil::SetEnabled(Content(), "audiocolorpallet_layout", editable);
}

void CLightControlUI::ShowAudioColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    ControlUtil::SetText(Content(), "deng_audioedit_R", QString::number(red));
    ControlUtil::SetText(Content(), "deng_audioedit_G", QString::number(green));
    ControlUtil::SetText(Content(), "deng_audioedit_B", QString::number(blue));
    const std::uint32_t argb = Argb(red, green, blue);
    if (auto *palette = Control<CColorPaletteUI>("deng_audioColor_Pallet"))
        palette->SetSelectColor(argb);
    ColourButton::SetColour(Control("deng_audiocolordp_btn"), argb);
}

AudioLightRecord CLightControlUI::GetAudioLight(bool takeColour, int *editMode)
{
    // Starts from m_audio, so fields without a control keep their last values.
    AudioLightRecord record = m_audio;
    if (const auto *mode = Control<QComboBox>("light_combo_audiomodeSelect");
        mode && mode->currentIndex() >= 0)
        record.audioMode = static_cast<std::uint8_t>(mode->currentIndex());
    if (const auto *cycle = Control<COptionUI>("deng_7audiocolor_check");
        cycle && cycle->isEnabled())
        record.sevenColor = cycle->IsSelected() ? 1 : 0;
    const auto *fg = Control<COptionUI>("audio_FgColor_check");
    const auto *bk = Control<COptionUI>("audio_BkColor_check");
    if (fg != nullptr && bk != nullptr)
        m_audioEditMode = NextAudioEditMode(m_audioEditMode, fg->IsSelected(), bk->IsSelected());
    record.colorType = static_cast<std::uint8_t>(m_audioEditMode);
    if (takeColour) {
        // The colour is read from the colour button, where ShowAudioColour stores it, and written
        // into the kind being edited.
        if (const QWidget *shown = Control("deng_audiocolordp_btn")) {
            const std::uint32_t c = ColourButton::Colour(shown);
            const auto r = std::uint8_t(c >> 16), g = std::uint8_t(c >> 8), b = std::uint8_t(c);
            if (m_audioEditMode == 1)
                record.fgRed = r, record.fgGreen = g, record.fgBlue = b;
            else
                record.bkRed = r, record.bkGreen = g, record.bkBlue = b;
        }
    }
    if (editMode != nullptr)
        *editMode = m_audioEditMode;
    // The result is also kept as m_audio, so the panel's state and the returned record match.
    m_audio = record;
    return record;
}
