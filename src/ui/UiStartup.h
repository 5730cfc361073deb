#pragma once

#include <QString>

class QApplication;

// Start-up of the user-interface layer, once the application object exists:
// the skin folder and its resource map, the program's fonts, the custom
// controls, the font table and the style sheet.
namespace UiStartup {

// skinDir empty: the "skin" folder of the program's data.
void Initialise(QApplication &app, const QString &skinDir = QString());

// The style sheet (skin folder "style/vornel.qss") with "$SKIN" replaced by
// the skin folder; empty when missing.
QString StyleSheet();

} // namespace UiStartup
