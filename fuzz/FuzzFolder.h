#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

// A private, emptied-per-input folder for harnesses whose reader takes files.
// It lives under the temporary folder, named after the process, and is
// removed when the fuzzer exits.
namespace fuzz {

inline const std::filesystem::path &Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("vornel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return p;
    }();
    return folder;
}

// Empties the folder and returns it.
inline const std::filesystem::path &FreshFolder()
{
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(Folder(), ec))
        std::filesystem::remove_all(e.path(), ec);
    return Folder();
}

inline void WriteFile(const std::filesystem::path &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// The factory default of a device type: the seed copy in the profile
// corpus, whose long arrays are cut short so that a fall-back to it stays
// cheap under the sanitizers.
inline std::filesystem::path DefaultData(const char *name)
{
    return std::filesystem::path(VORNEL_SOURCE_DIR) / "fuzz" / "corpus" / "profile_json" / name;
}

} // namespace fuzz
