#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <json/value.h>
#include <span>
#include <vector>

// The block in which macros reach a device (the keyboard and the mouse use
// the same layout):
//   0   signature 0x55AA, little-endian (0xAA, 0x55)
//   2   total length, little-endian
//   4   record count n, little-endian
//   6   ten reserved bytes, 0
//   16  n record offsets from the start of the block, little-endian
//   then the n records without gaps: event count (2 bytes, little-endian),
//   2 reserved bytes, then 4 bytes per event (delay low, delay high, type
//   with bit 7 set for "down", button).
class CMacroImage
{
public:
    using Event = std::array<std::uint8_t, 4>;
    using Record = std::vector<Event>;

    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kMaxLength = 0xFFFF; // the length field is 16 bits

    // 16 + 6n + 4 × (all events).
    static std::size_t Length(std::span<const Record> records);

    // The image; empty when it would be longer than the length field can say.
    static std::vector<std::uint8_t> Build(std::span<const Record> records);
};

// The events of a macro or shooting-pattern file ("Events"), in the device's
// four-byte form; a file without an "Events" list gives a record without
// events.
CMacroImage::Record MacroRecordFromFile(const Json::Value &file);

// What building the image of a device's macros gave.
struct MacroImageBuild
{
    // 0: an image was built, or there is nothing to send (bytes empty); a
    // positive number: the macros hold that many events too many, plus one.
    int result = 0;
    std::vector<std::uint8_t> bytes;
};

// The image of the macros usedMacros names ("MacroInfo" entries of the
// device folder's "macro.config"; record i is entry usedMacros[i]), read from
// their ".mac" files. An unreadable list or an empty usedMacros gives nothing
// to send; a missing macro file counts as a macro without events. An image
// longer than capacity bytes (or than the length field can say) is refused
// with ((length - capacity) / 4) + 1.
MacroImageBuild BuildMacroImage(const std::filesystem::path &folder,
                                const std::vector<int> &usedMacros, int capacity);
