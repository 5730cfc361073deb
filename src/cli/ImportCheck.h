#pragma once

#include "cli/FamilyData.h"

#include <filesystem>
#include <string>

// Checks made before a file is imported, so a wrong file writes nothing.

// A regular file (not a folder, a device or missing); else error says what.
bool CheckRegularFile(const std::filesystem::path &file, std::string &error);

// A regular file that is a profile of the family by its sections (the
// rule the window's import follows too). A file that is no JSON object at
// all passes: the profile store names what is wrong with it.
bool CheckImportFile(const std::filesystem::path &file, const FamilyData &family,
                     std::string &error);
