#pragma once

#include "ui/SkinObserver.h"

#include <filesystem>

// "main.ini" in the per-user data folder remembers the background picture
// chosen in the skin frame: section "SKINIMAGE", "FLAGS" ("1" for a picture
// chosen there, "0" after a reset) and "IMAGE" (the picture path). Colours
// are not remembered.
namespace SkinSettings {

std::filesystem::path MainIniPath();
bool SaveImage(const QString &flags, const QString &image);

// The default background picture (relative to the skin folder).
inline constexpr const char *kDefaultBackground = "common/background.png";

} // namespace SkinSettings
