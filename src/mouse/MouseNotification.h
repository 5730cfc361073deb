#pragma once

#include <cstdint>
#include <optional>

// A 16-bit code the mouse (or its receiver) reports on its consumer-control
// interface when something changed on the device itself.
struct MouseNotification
{
    enum class Kind {
        Ignored,         // any code the program does not act on
        SettingsChanged, // 0x0401: read the settings record again
        ButtonPressed,   // 0x0403: the reactive lighting effect starts
        RecordChanged,   // 0x10sr / 0x11sr: active record (and DPI stage) changed
    };

    Kind kind = Kind::Ignored;
    std::uint8_t record = 0;           // low 4 bits of 0x10sr / 0x11sr
    std::optional<std::uint8_t> stage; // bits 4-7 of 0x11sr, when 0-4
    static constexpr std::uint8_t kDpiStageCount = 5;

    // Only 0x10xx and 0x11xx carry a record: the receiver's own codes and
    // anything else above 0x0401 change nothing.
    static MouseNotification Decode(std::uint16_t code);
};

// The mousepad knows one code: 0x0401, its settings changed.
inline bool IsSettingsChangedCode(std::uint16_t code)
{
    return code == 0x0401;
}
