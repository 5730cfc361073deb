#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The two blocks the mouse takes from files of its data folder: the macro
// image (the macros its key table uses, from "macro.config" and the ".mac"
// files) and the shooting image (the four recoil patterns "ShootData_0.Shoot"
// to "ShootData_3.Shoot").
namespace mouseimages {

// Results besides 0 (an image was built, or there is nothing to send):
// a positive number is how many events too many the macros hold, plus one.
inline constexpr int kImageReady = 0;
// A pattern file is missing, unreadable or does not hold the 180 events
// (thirty bullets of six events) the shooting panel writes.
inline constexpr int kShootFilesUnusable = -2;

inline constexpr int kShootPatterns = 4;
inline constexpr int kShootEventsPerPattern = 180;

struct Image
{
    int result = kImageReady;
    std::vector<std::uint8_t> bytes; // empty: nothing to send
};

// The macros of usedMacros ("MacroInfo" indices; record i is usedMacros[i]),
// refused with ((length - capacity) / 4) + 1 when the image would be longer
// than capacity bytes. An unreadable list or an empty usedMacros gives
// nothing to send; a missing macro file counts as a macro without events.
Image BuildMacroImage(const std::filesystem::path &folder, const std::vector<int> &usedMacros,
                      int capacity);

// The four shooting patterns, one record each.
Image BuildShootImage(const std::filesystem::path &folder);

} // namespace mouseimages
