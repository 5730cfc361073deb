#include "mouse/MouseNotification.h"

MouseNotification MouseNotification::Decode(std::uint16_t code)
{
    MouseNotification n;
    if (code == 0x0401) {
        n.kind = Kind::SettingsChanged;
    } else if (code == 0x0403) {
        n.kind = Kind::ButtonPressed;
    } else if ((code >> 8) == 0x10 || (code >> 8) == 0x11) {
        n.kind = Kind::RecordChanged;
        n.record = code & 0x0F;
        // The mouse has five DPI stages; a stage beyond them is not taken.
        const auto stage = static_cast<std::uint8_t>((code >> 4) & 0x0F);
        if ((code >> 8) == 0x11 && stage < kDpiStageCount)
            n.stage = stage;
    }
    return n;
}
