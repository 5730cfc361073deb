#pragma once

#include <filesystem>
#include <string>

// The product string names the per-user data folder, the settings file and
// the single-instance channel.
inline constexpr const char *kProductString = "VORNEL KEYBOARD R30";

// Where the program's own data lies ("DefaultData", "skin", "Font", "SDK"):
// the folder of the executable, or ../share/vornel beside it when installed.
// VORNEL_DATA_DIR overrides it.
std::filesystem::path ProgramDataDir();

// The per-user data root: $XDG_DATA_HOME (default ~/.local/share) + the
// product string, created when missing. SetUserDataRoot overrides it for the
// whole process (the command line's --data-dir, tests).
std::filesystem::path UserDataRoot();
void SetUserDataRoot(const std::filesystem::path &root);

// A device family's data folder under the user data root, created when
// missing. The family name must be a plain name; anything else gives an
// empty path.
std::filesystem::path FamilyDataDir(const std::string &family);

// The per-user settings file (the language and other values) under the XDG
// config folder.
std::filesystem::path UserConfigDir();

// True when name can be used as one file name inside a folder: not empty, no
// separator, not "." or "..", no NUL.
bool IsPlainFileName(const std::string &name);
