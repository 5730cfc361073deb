#pragma once

#include "ui/SkinObserver.h"

#include <filesystem>

class QWidget;

// "main.ini" in the per-user data folder remembers the background picture
// chosen in the skin frame: section "SKINIMAGE", "FLAGS" ("1" for a picture
// chosen there, "0" after a reset) and "IMAGE" (the picture path). Colours
// are not remembered.
namespace SkinSettings {

std::filesystem::path MainIniPath();
bool SaveImage(const QString &flags, const QString &image);

// Puts a background change on the control named "root" inside window (or
// window itself when it is named so): a colour clears the picture, a picture
// clears the colour. False when there is no "root".
bool ApplyBackground(QWidget *window, const SkinChangedParam &param);

// The default background picture (relative to the skin folder).
inline constexpr const char *kDefaultBackground = "common/background.png";

} // namespace SkinSettings
