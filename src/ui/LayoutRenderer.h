#pragma once

#include <QImage>
#include <QString>

// Builds one layout offscreen and takes its picture, so layouts can be
// looked at and tested without a display. The message and about windows are
// shown as the program shows them (with a sample message and the release
// text); other layouts as built.
namespace LayoutRenderer {

// languageIndex < 0 uses the saved language; the choice is not remembered. Null image when the
// layout cannot be built.
// The message and about windows are drawn for dpi (96 when unsupported).
QImage Render(const QString &layout, int languageIndex = -1, int dpi = 96);

// Renders and saves a PNG; returns the process exit code (0 done, 1 the
// layout could not be built, 2 the picture could not be written).
int RenderToFile(const QString &layout, const QString &outFile, int languageIndex = -1,
                 int dpi = 96);

} // namespace LayoutRenderer
