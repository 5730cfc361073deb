/*
 * Gives each test a uniquely named folder, made by mkdtemp under the system temporary directory
 * and removed with all its content on destruction; copying is deleted, so only one owner removes
 * it.
 */
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

// A private temporary folder for one test, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vornel-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
