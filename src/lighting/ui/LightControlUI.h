#pragma once

#include "lighting/LightControlRules.h"
#include "profile/LightRecords.h"
#include "ui/DevicePanelUI.h"

#include <cstdint>
#include <string>
#include <vector>

// The lighting panel of every device page: effect, brightness, speed,
// direction, colour cycling, colour (edits, palette, quick colours, the
// colour window) and, on the keyboard, the custom colour groups, the board
// mode and the audio-reactive lighting. Which groups can be used follows the
// family and the effect (LightControlRules).
//
// Every change the user makes becomes the device's lighting selection:
// stored, saved in the profile, loaded into the device's lighting and
// written to the device, on the device's worker (IPanelHost::DeviceWork).
// Audio lighting changes are stored and saved only. A control the layout
// lacks is left out: setters do nothing, getters give their default.
class CLightControlUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\LightControl.xml";
    static constexpr int kQuickColours = 8;
    static constexpr int kCustomGroups = 10;
    static constexpr int kBoardModes = 4;
    static constexpr int kAudioModes = 4;
    static constexpr int kLevels = 4; // brightness and speed maximum

    explicit CLightControlUI(QWidget *parent = nullptr);

    // Shows the device's lists, selection and audio lighting.
    void Refresh() override;

    // --- what the panel shows ---
    // One effect item per name (text ids; custom light names as they are),
    // hidden where visible says 0; the brightness and speed maxima.
    void SetLists(const std::vector<std::string> &names, const std::vector<int> &visible,
                  int customCount, int brightnessMax, int speedMax);
    void SetFamilyType(int typeCode) { m_typeCode = typeCode; }
    int FamilyType() const { return m_typeCode; }
    void SetSyncFlag(bool on) { m_sync = on; }
    void SetSelection(const LightInfoRecord &selection);
    // The groups for an effect, as the rules give them.
    void EnableFor(int effect);
    void SetAudioLight(const AudioLightRecord &record, int editMode);
    // The audio record as the panel shows it; with takeColour the shown
    // colour becomes the edited one. *editMode gets the colour now edited.
    AudioLightRecord GetAudioLight(bool takeColour, int *editMode);

    // --- parts the panel reads back ---
    int SelectedEffect() const;      // -1 without a choice
    int SelectedCustomGroup() const; // -1
    int SelectedBoardMode() const;   // -1
    // The palette's colour (0xFF000000 without the palette).
    std::uint32_t PaletteColour() const;
    // The background of quick colour n ("color_option_" n); 0 when missing.
    std::uint32_t QuickColour(int n) const;
    std::uint32_t AudioQuickColour(int n) const;
    // The keyboard's painting colour mode: lit keys (true) or dark keys.
    bool PaintsLit() const { return m_paintLit; }

    // --- what the user did (the router calls these) ---
    void EffectChosen();
    void BrightnessChosen();
    void SpeedChosen();
    void DirectionChosen(int direction);
    void ColourCycleChosen(bool on);
    // An R, G or B edit was left (component 0, 1, 2).
    void ColourEditLeft(int component);
    void PaletteChanged();
    void QuickColourChosen(int n);
    // The colour window for the lighting colour.
    void ColourWindowChosen();
    void BoardModeChosen();
    void CustomGroupChosen();
    void PaintModeChosen(bool lit);
    // Keys picked on the keyboard picture (positions), painted in the
    // current colour of the selected custom group.
    void PaintKeys(const std::vector<int> &positions);

    // Audio lighting: the mode combo, the colour-cycle check, the "no
    // background" button; the two colour options; palette, quick colours,
    // the three edits, the colour window.
    void AudioRecordChanged();
    void AudioColourKindChosen();
    void AudioPaletteChanged();
    void AudioQuickColourChosen(int n);
    void AudioEditLeft(int component);
    void AudioColourWindowChosen();

protected:
    void OnBuilt() override;
    void OnBound() override;

private:
    // The device's current selection with change applied, brought to the
    // device (store, save, load, write). clearHold takes the device out of
    // synchronised lighting; switchGroup loads the keyboard's custom group.
    void ApplySelection(const LightInfoRecord &selection, bool clearHold, bool switchGroup = false);
    LightInfoRecord Current() const;
    void ShowColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The three lighting colour edits, each clamped to 0..255 and shown so.
    std::array<std::uint8_t, 3> ReadColourEdits();
    void TakeColour(std::uint32_t argb, bool clearHold);
    void ShowAudioColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void SetEditedAudioColour(std::uint32_t argb);
    void StoreAudio(const AudioLightRecord &record);
    bool IsKeyboard() const { return m_typeCode == 1 || m_typeCode == 9; }

    int m_typeCode = 0;
    bool m_sync = false;
    // The selection last shown or handed to the device: changes made in a
    // row build on each other while the device's worker applies them.
    LightInfoRecord m_selection;
    bool m_haveSelection = false;
    bool m_paintLit = true;
    int m_audioEditMode = 1;
    AudioLightRecord m_audio;
};
