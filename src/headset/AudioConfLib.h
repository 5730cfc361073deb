#pragma once

#include "headset/sdk/OsConfLibApi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The headset's audio configuration library, loaded at run time from the
// program's "SDK" folder, with its entry points resolved by name. A test
// can attach a table of its own functions instead of a file.
//
// Every call returns the library's integer result; when the library is not
// loaded the calls fail (-1) without calling anything.
class CAudioConfLib
{
public:
    static constexpr std::size_t kBufferSize = kOsConfValueBufferSize;
    static constexpr int kNotLoaded = -1;
    static constexpr int kAllChannels = -1;

    // The entry points the program calls.
    struct Entries
    {
        OsConfLibInitFn init = nullptr;
        OsConfLibUnInitFn uninit = nullptr;
        OsCreateDeviceListFn createDeviceList = nullptr;
        OsGetDeviceCountFn getDeviceCount = nullptr;
        OsGetDeviceByIdFn getDeviceById = nullptr;
        OsPropertyControlFn propertyControl = nullptr;
    };

    CAudioConfLib() = default;
    ~CAudioConfLib();
    CAudioConfLib(const CAudioConfLib &) = delete;
    CAudioConfLib &operator=(const CAudioConfLib &) = delete;

    // The library file beside the executables: "SDK/libosConfLib.so" under
    // the program folder.
    static std::filesystem::path DefaultPath();

    // Loads the file and resolves the entry points; false (nothing loaded)
    // when the file is missing, cannot be loaded or lacks an entry point.
    bool Load(const std::filesystem::path &file);
    // Uses these functions instead of a file; false when one is missing.
    bool Attach(const Entries &entries);
    // Calls "ConfLibUnInit" when "ConfLibInit" had succeeded, then unloads.
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    int Init();
    int CreateDeviceList();
    // Count of devices of a flow (0 playback, 1 recording); 0 on failure.
    std::uint32_t DeviceCount(int flow);
    int DeviceById(int flow, std::uint32_t index, OsConfDevice &device);

    // Reads a property as the library's decimal text; nothing on failure.
    // channel: the second buffer's channel number, or none.
    std::optional<std::string> Read(const OsConfDevice &device, const std::string &name,
                                    std::optional<int> channel = std::nullopt);
    std::optional<long> ReadInt(const OsConfDevice &device, const std::string &name,
                                std::optional<int> channel = std::nullopt);
    std::optional<double> ReadFloat(const OsConfDevice &device, const std::string &name,
                                    std::optional<int> channel = std::nullopt);
    // Writes a 32-bit integer or float; the library's result (0 success).
    int WriteInt(const OsConfDevice &device, const std::string &name, std::int32_t value,
                 std::optional<int> channel = std::nullopt);
    int WriteFloat(const OsConfDevice &device, const std::string &name, float value,
                   std::optional<int> channel = std::nullopt);

private:
    int Control(const OsConfDevice &device, const std::string &name,
                std::array<char, kBufferSize> &value, std::optional<int> channel, int direction);

    void *m_handle = nullptr;
    Entries m_entries;
    bool m_loaded = false;
    bool m_initialised = false;
};
