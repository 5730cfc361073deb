#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Json {
class Value;
}

// The colour window's own colours: twenty preset colours, twenty colours the
// user collected (each marked filled or empty) and which of each is selected.
// Colours are ARGB words.
struct ColourOptions
{
    static constexpr int kCount = 20;

    std::array<std::uint32_t, kCount> presets{};
    int presetSelected = 4;
    std::array<std::uint32_t, kCount> collected{};
    std::array<bool, kCount> filled{};
    int collectedSelected = 0;

    bool operator==(const ColourOptions &) const = default;
};

// The colours the program ships with, used for any part of a file that
// cannot be taken.
ColourOptions BuiltInColourOptions();

// "AARRGGBB" in upper-case hexadecimal.
std::string ArgbText(std::uint32_t argb);
// One to eight hexadecimal digits (either case); false for anything else.
bool ParseArgb(const std::string &text, std::uint32_t &argb);

// The options held by a parsed colour file; every part that is missing or
// wrong (a colour that is not hexadecimal, a list shorter than twenty, an
// index outside 0..19) is taken from fallback instead.
ColourOptions ColourOptionsFromJson(const Json::Value &root, const ColourOptions &fallback);
// The document of a colour file ("coloroptioninfo" with its four members).
Json::Value ColourOptionsToJson(const ColourOptions &options);

// The colour file "color_option_info.config" in the user's data folder, with
// its factory copy in "DefaultData".
class CColourOptionFile
{
public:
    static constexpr const char *kFileName = "color_option_info.config";

    // The files in the user data root and the program's DefaultData folder.
    CColourOptionFile();
    CColourOptionFile(std::filesystem::path userFile, std::filesystem::path defaultFile);

    // The user's options. When the user file is missing or does not parse,
    // the factory file is taken and written as the user file (a damaged one
    // is set aside first); a file that cannot be read at all is left alone.
    ColourOptions Load() const;
    // The user's options, or the factory ones when the user file cannot be
    // taken; writes nothing.
    ColourOptions Read() const;
    // Writes the options as the user file; false when it could not be written.
    bool Save(const ColourOptions &options) const;

    const std::filesystem::path &UserFile() const { return m_userFile; }

private:
    ColourOptions Factory() const;

    std::filesystem::path m_userFile;
    std::filesystem::path m_defaultFile;
};
