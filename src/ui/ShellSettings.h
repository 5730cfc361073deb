#pragma once

#include <QString>
#include <filesystem>

// The settings a tray program on a Linux desktop is expected to have, and the
// update service's address. Values live in the per-user settings file
// (section "Settings"); start at login is the XDG autostart entry itself.
namespace ShellSettings {

// Closing the main window keeps the program in the tray (true, the default)
// or ends it.
bool CloseToTray();
void SetCloseToTray(bool toTray);

// The program starts with its window hidden in the tray (default false).
bool StartHidden();
void SetStartHidden(bool hidden);

// "$XDG_CONFIG_HOME/autostart/vornel.desktop".
std::filesystem::path AutostartFile();
bool AutostartEnabled();
// Writes the autostart entry starting executable, or removes it. False when
// the file could not be written or removed.
bool SetAutostart(bool enabled, const QString &executable);
// The entry's text for executable (quoted as desktop entries require).
QString AutostartEntryText(const QString &executable);

// The update service's base URL (empty: none configured, no check is made)
// and an optional CA bundle to trust for it.
QString UpdateServiceUrl();
void SetUpdateServiceUrl(const QString &url);
QString UpdateCaFile();

} // namespace ShellSettings
