#pragma once

#include "macro/MacroImage.h"

#include <filesystem>

// The shooting image the mouse takes from files of its data folder: the four
// recoil patterns "ShootData_0.Shoot" to "ShootData_3.Shoot", laid out like
// the macro image (BuildMacroImage in macro/MacroImage.h).
namespace mouseimages {

// Results besides 0 (an image was built, or there is nothing to send):
// a positive number is how many events too many the macros hold, plus one.
inline constexpr int kImageReady = 0;
// A pattern file is missing, unreadable or does not hold the 180 events
// (thirty bullets of six events) the shooting panel writes.
inline constexpr int kShootFilesUnusable = -2;

inline constexpr int kShootPatterns = 4;
inline constexpr int kShootEventsPerPattern = 180;

// The four shooting patterns, one record each.
MacroImageBuild BuildShootImage(const std::filesystem::path &folder);

} // namespace mouseimages
