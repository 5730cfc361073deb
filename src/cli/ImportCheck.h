#pragma once

#include "cli/FamilyData.h"

#include <filesystem>
#include <string>

// Checks made before a file is imported, so a wrong file writes nothing.

// A regular file (not a folder, a device or missing); else error says what.
bool CheckRegularFile(const std::filesystem::path &file, std::string &error);

// A regular file whose device entries hold none of the sections that only
// other families' profiles have (a mouse profile is no keyboard profile).
// The profile's own shape is checked by the profile store.
bool CheckImportFile(const std::filesystem::path &file, const FamilyData &family,
                     std::string &error);
