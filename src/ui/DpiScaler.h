#pragma once

class QWidget;

// Scales a control tree for a display DPI (96 is the layouts' own scale):
// fixed and minimum sizes, layout margins and spacing and the fonts of the
// font table. The 96-DPI values are remembered, so applying another DPI
// later starts from them again.
namespace DpiScaler {

// True for the DPI values the windows accept (48, 72, 96, 120, 144, 168, 192).
bool IsSupported(int dpi);
void Apply(QWidget *root, int dpi);
// The DPI last applied to widget or the nearest tree above it (96 when none
// was), for controls built later into a scaled tree.
int AppliedDpi(const QWidget *widget);

} // namespace DpiScaler
