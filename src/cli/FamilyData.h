#pragma once

#include <filesystem>
#include <string>

// Where a device family keeps its files, for the commands that work on files
// alone (profiles and macros).
struct FamilyData
{
    std::string word;             // as given: mouse, keyboard, mousepad, headset
    std::string folderName;       // the catalogue's family name: mouse, keyboard, MousePad, HD
    int typeCode = 0;             // the wired type code
    std::filesystem::path folder; // the family's folder in the user data root
    std::filesystem::path defaultProfile; // its factory default profile
};

// The family named by word; false when the word names none. The family's data
// folder is created when missing.
bool ResolveFamily(const std::string &word, FamilyData &family);

// A decimal index below count; false for anything else.
bool ParseIndex(const std::string &text, int count, int &index);
