#pragma once

#include <filesystem>
#include <string>

// Where a device family's files live. Both give an empty path for a family
// name that is not a plain file name.

// The factory default profile: <program data>/DefaultData/<family>.Json.
std::filesystem::path FamilyDefaultDataFile(const std::string &family);

// The family's folder in the per-user data root (created when missing).
std::filesystem::path FamilyUserDataFolder(const std::string &family);
