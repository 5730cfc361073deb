/*
 * Maps a device family code and an effect number to the lighting panel's control state.
 * LightControlRules picks a family table: keyboards have their own, mice use the mouse table
 * directly, and mousepads and headsets renumber their effects onto the mouse rows. Each row starts
 * from Row's six enable flags and may then change hidden parts, captions or the colour page.
 */
#include "lighting/LightControlRules.h"

#include <cstring>

namespace {

// The six enable flags of one row: colour cycle, colour, palette,
// brightness, speed, direction.
LightControlState Row(bool cycle, bool colour, bool palette, bool brightness, bool speed,
                      bool direction, bool same = false)
{
    // Only the six groups and sameOffered are set here; every other field keeps its
    // LightControlState default, so parts stay shown and the direction captions keep their default
    // ids.
    LightControlState s;
    s.colourCycle = cycle;
    s.colour = colour;
    s.palette = palette;
    s.brightness = brightness;
    s.speed = speed;
    s.direction = direction;
    s.sameOffered = same;
    return s;
}

// The mouse's effects; the mousepad and the headset map theirs onto these.
LightControlState MouseRow(int effect)
{
    // Effects 0 and 5 enable every group, 9 enables none but still offers the same option, and any
    // number outside 0-9, including -1, disables everything.
    switch (effect) {
    case 0:
    case 5:
        return Row(true, true, true, true, true, true);
    case 1:
        return Row(false, false, false, true, true, false, true);
    case 2:
    case 4:
    case 6:
        return Row(true, true, true, true, true, false, true);
    case 3:
        return Row(false, true, true, true, false, false, true);
    case 7:
    case 8:
        return Row(false, false, false, true, true, false);
    case 9:
        return Row(false, false, false, false, false, false, true);
    default:
        return Row(false, false, false, false, false, false);
    }
}

// Mousepad and headset: 0 all, 1 as the mouse's 1, 2 and 4 as its 2, 3 as
// its 3, 8 (off) as its 9; the rest as an unknown effect.
LightControlState ZoneDeviceRow(int effect)
{
    switch (effect) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return MouseRow(effect);
    case 8:
        return MouseRow(9);
    default:
        return MouseRow(-1);
    }
}

void Captions(LightControlState &s, const char *left, const char *right)
{
    // The pointers are stored, not copied; the string literals passed here last for the whole
    // program.
    s.leftCaption = left;
    s.rightCaption = right;
}

LightControlState KeyboardRow(int effect)
{
    // Keyboard effects are numbered from 1; 0, 19 and any number past 30 fall to the default row
    // with every group disabled.
    LightControlState s;
    switch (effect) {
    case 1:
    case 2:
        return Row(true, true, true, true, true, true);
    case 3:
    case 24:
        s = Row(true, true, true, true, true, true);
        Captions(s, "light_set_clockwise_text", "light_set_anticlockwise_text");
        return s;
    case 4:
        s = Row(false, false, false, true, true, false, true);
        s.lightColourEnabled = false;
        return s;
    case 5:
    case 23:
        return Row(true, true, true, true, true, false, true);
    case 6:
        return Row(true, true, true, true, false, false, true);
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 15:
    case 22:
    case 25:
        return Row(true, true, true, true, true, false);
    case 16:
        return Row(true, true, true, true, false, false);
    case 11:
    case 26:
        s = Row(false, false, false, true, true, false);
        s.lightColourEnabled = false;
        return s;
    case 12:
        s = Row(false, false, false, true, true, true);
        Captions(s, "light_set_down_to_up_text", "light_set_up_to_down_text");
        s.rgbEnabled = false;
        return s;
    case 17:
        s = Row(false, false, false, true, true, false);
        // Effect 17 hides speed and shows the board mode selector instead, though the speed flag
        // itself stays enabled.
        s.speedShown = false;
        s.boardModeShown = true;
        s.lightColourEnabled = false;
        return s;
    case 18:
        s = Row(false, false, false, true, false, true);
        s.lightColourEnabled = false;
        Captions(s, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text");
        return s;
    case 20:
        s = Row(false, true, true, true, false, false);
        s.speedShown = false;
        s.customShown = true;
        return s;
    case 21:
        s = Row(true, true, true, true, true, true);
        Captions(s, "light_set_up_to_down_text", "light_set_down_to_up_text");
        return s;
    case 27:
        return Row(false, false, false, true, true, false);
    case 28:
        return Row(false, false, false, false, false, false, true);
    case 29:
        s = Row(true, true, true, true, false, true);
        // Effect 29 hides speed, shows the audio mode selector and opens the colour tabs on the
        // audio page.
        s.speedShown = false;
        s.audioModeShown = true;
        s.colourPage = 1;
        return s;
    case 30:
        s = Row(false, false, false, true, false, false);
        s.lightColourEnabled = false;
        return s;
    default:
        return Row(false, false, false, false, false, false);
    }
}

bool SameText(const char *a, const char *b)
{
    // Two null captions count as equal and a single null as unequal, so strcmp never gets a null
    // pointer.
    return (a == nullptr || b == nullptr) ? a == b : std::strcmp(a, b) == 0;
}

} // namespace

bool LightControlState::operator==(const LightControlState &o) const
{
    // Captions compare by text, so equal ids held in different pointers still match.
    return colourCycle == o.colourCycle && colour == o.colour && palette == o.palette &&
           brightness == o.brightness && speed == o.speed && direction == o.direction &&
           speedShown == o.speedShown && sameOffered == o.sameOffered &&
           customShown == o.customShown && boardModeShown == o.boardModeShown &&
           audioModeShown == o.audioModeShown && lightColourEnabled == o.lightColourEnabled &&
           rgbEnabled == o.rgbEnabled && colourPage == o.colourPage &&
           SameText(leftCaption, o.leftCaption) && SameText(rightCaption, o.rightCaption);
}

LightControlState LightControlRules(int typeCode, int effect)
{
    // Any type code other than 1, 2, 3, 6, 7 or 9 gets the all-disabled row.
    switch (typeCode) {
    case 1:
    case 9:
        return KeyboardRow(effect);
    case 2:
    case 6:
        return MouseRow(effect);
    case 3:
    case 7:
        return ZoneDeviceRow(effect);
    default:
        return MouseRow(-1);
    }
}

bool AudioColourEditable(int audioMode)
{
    return audioMode != 3;
}

int NextAudioEditMode(int previous, bool foregroundSelected, bool backgroundSelected)
{
    // For previous 0 or 1: both options selected flips it (0 gives 1, 1 gives 0), one selected
    // picks that one, none gives 1. Any other previous value gives 1.
    const bool background = (previous == 1 && backgroundSelected) ||
                            (previous == 0 && backgroundSelected && !foregroundSelected);
    return background ? 0 : 1;
}
