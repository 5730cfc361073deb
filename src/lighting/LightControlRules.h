#pragma once

#include <cstdint>

// Which groups of the lighting panel a user can work with, by device family
// and selected effect. The panel applies the result to its controls; the
// rules themselves know no controls.
struct LightControlState
{
    // Enabled groups.
    bool colourCycle = false; // "deng_7color_check"
    bool colour = false;      // "deng_color_layout"
    bool palette = false;     // "colorpallet_layout"
    bool brightness = false;  // "deng_light_layout"
    bool speed = false;       // "deng_speed_layout"
    bool direction = false;   // "deng_fx_layout"
    // Shown or hidden parts.
    bool speedShown = true;
    bool sameOffered = false;       // "deng_same_mode" (shown only with synchronisation on)
    bool customShown = false;       // "lightcustom_layout": custom colour groups
    bool boardModeShown = false;    // "light_combo_ZZCCmodeSelectLayout"
    bool audioModeShown = false;    // "light_combo_AudiomodeSelectLayout"
    bool lightColourEnabled = true; // "light_color_layout"
    bool rgbEnabled = true;         // "deng_rgb_layout"
    int colourPage = 0;             // page of "light_color_tablayout": 0 colour, 1 audio colours
    // Text ids of the two direction options ("deng_FXL_check", "deng_FXR_check").
    const char *leftCaption = "light_set_right_to_left_text";
    const char *rightCaption = "light_set_left_to_right_text";

    bool operator==(const LightControlState &other) const;
};

// The panel's state for effect number effect of the family of typeCode (1 or
// 9 keyboard, 2 or 6 mouse, 3 mousepad, 7 headset). An effect the family does
// not know (negative, or past its list) leaves every group disabled.
LightControlState LightControlRules(int typeCode, int effect);

// Audio modes whose colours can be edited: all but mode 3.
bool AudioColourEditable(int audioMode);

// The audio colour being edited after the user touched the two colour
// options: 0 background, 1 foreground. previous is the mode before.
int NextAudioEditMode(int previous, bool foregroundSelected, bool backgroundSelected);
