#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The values the library keeps per device (its signal-processing settings
// and the microphone monitor), in a text file of lines
// "device<TAB>property<TAB>value". The file is rewritten whole after every
// change (its own temporary file, synced, then renamed); a missing or damaged
// file reads as empty and a line that does not fit is skipped.
class COsConfState
{
public:
    // VORNEL_OSCONF_STATE, else "osConfLib.state" in the headset's folder of
    // the user data ($XDG_DATA_HOME or ~/.local/share, then the product
    // folder and "HD").
    static std::filesystem::path DefaultPath();

    void Load(const std::filesystem::path &file);
    std::optional<std::string> Get(const std::string &device, const std::string &property) const;
    // Stores and writes the file; false when it could not be written (the
    // value is kept in memory all the same).
    bool Set(const std::string &device, const std::string &property, const std::string &value);

private:
    bool Save() const;

    std::filesystem::path m_file;
    std::map<std::string, std::map<std::string, std::string>> m_values;
    // False until a write landed (and after a failed one): the next Set
    // writes whatever it holds.
    bool m_saved = false;
};
