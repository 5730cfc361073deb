#pragma once

#include <filesystem>
#include <string>

// "updatetime.config" in the user data folder: the date of the last
// successful update check, {"updatelasttime": {"value": "2026-3-9"}}.
class CUpdateTimeFile
{
public:
    CUpdateTimeFile();
    explicit CUpdateTimeFile(std::filesystem::path file) : m_file(std::move(file)) {}

    // The recorded date; empty when the file is missing or has none.
    std::string Read() const;
    // Records date; false when the file could not be written.
    bool Write(const std::string &date) const;

    // Today as "%d-%d-%d" (year, month, day; no leading zeros).
    static std::string Today();

    const std::filesystem::path &File() const { return m_file; }

private:
    std::filesystem::path m_file;
};
