#pragma once

#include <filesystem>
#include <string>

// Small INI files ("main.ini", the per-user settings file), written the way
// the program always wrote them: "[SECTION]" lines and "KEY=value" lines.
// Sections and keys compare without regard to case; lines end in "\n" (a
// "\r" before it is accepted on reading). A write replaces the file
// atomically; the folder is created when missing. Values holding a line
// break are refused.
namespace IniFile {

bool WriteString(const std::filesystem::path &file, const std::string &section,
                 const std::string &key, const std::string &value);

std::string ReadString(const std::filesystem::path &file, const std::string &section,
                       const std::string &key, const std::string &fallback = {});

} // namespace IniFile
