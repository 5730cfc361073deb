#pragma once

#include <QString>
#include <QStringList>

// The desktop's own mouse and keyboard settings. The program never changes
// them itself; it opens the desktop's settings program on the right page.
namespace DesktopSettings {

enum class Page { Keyboard = 0, Mouse = 1 };

// The settings programs tried in order, each with its arguments.
QList<QStringList> Candidates(Page page);
// Starts the first candidate found on the PATH, detached (nothing waits for
// it). False when none is installed.
bool Open(Page page);

} // namespace DesktopSettings
