#pragma once

#include "ui/SkinObserver.h"

#include <filesystem>

class QWidget;

// "main.ini" in the per-user data folder remembers the background chosen in
// the skin frame: section "SKINIMAGE", "FLAGS" ("1" for a picture chosen
// there, "0" after a reset) and "IMAGE" (the picture path, relative to the
// skin folder or absolute); a plain colour is kept in section "SKINCOLOR",
// "USE" ("1" while the colour is the background) and "COLOR" ("#AARRGGBB").
namespace SkinSettings {

std::filesystem::path MainIniPath();
// A picture: "FLAGS" and "IMAGE"; a colour in use is set aside ("USE" 0).
bool SaveImage(const QString &flags, const QString &image);
bool SaveColour(unsigned int colour);
// The background remembered; false when nothing usable is remembered (a
// missing picture file, an unreadable colour), and the layout's own stays.
bool SavedBackground(SkinChangedParam &param);

// Puts a background change on the control named "root" inside window (or
// window itself when it is named so): a colour clears the picture, a picture
// clears the colour. False when there is no "root".
bool ApplyBackground(QWidget *window, const SkinChangedParam &param);

// The default background picture (relative to the skin folder).
inline constexpr const char *kDefaultBackground = "common/background.png";

} // namespace SkinSettings
