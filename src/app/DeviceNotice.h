#pragma once

#include <QString>

class QWidget;

// Tells the user something about a device in the message window, by the
// text's id in the language files. The window is not waited for: the main
// window's loop (and the devices' timers) keep running while it is shown.
void ShowDeviceNotice(QWidget *parent, const QString &textId, int dpi);
