#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Json {
class Value;
}

// The four audio-light styles of the music window: a name and red, green and
// blue intensities (0 to 9) each, and the selected style.
struct AudioStyleSet
{
    static constexpr int kStyles = 4;
    static constexpr int kMaxValue = 9;
    static constexpr std::size_t kMaxNameBytes = 128;

    int selected = 0;
    std::array<std::string, kStyles> names;                    // UTF-8; empty: none
    std::array<std::array<std::uint8_t, 3>, kStyles> values{}; // red, green, blue

    bool operator==(const AudioStyleSet &) const = default;
};

// The styles held by an "AudioLightInfo" object. A missing or wrong member
// (not a number, a selection outside 0..3, a name that is not text or holds
// control characters) is taken from fallback; a number outside 0..9 is kept
// within it.
AudioStyleSet AudioStylesFromJson(const Json::Value &lightInfo, const AudioStyleSet &fallback);
// Writes the styles into an "AudioLightInfo" object, keeping its other members.
void AudioStylesToJson(const AudioStyleSet &styles, Json::Value &lightInfo);

// "AudioFile.json": a JSON object whose "Device" object holds the styles
// under "AudioLightInfo"; the user's copy lies in the user data root, the
// factory copy in "DefaultData".
class CAudioStyleFile
{
public:
    static constexpr const char *kFileName = "AudioFile.json";

    CAudioStyleFile();
    CAudioStyleFile(std::filesystem::path userFile, std::filesystem::path defaultFile);

    // The user's styles. A user file without a "Device" object is replaced
    // by the factory copy (a damaged one is set aside first; one that cannot
    // be read at all is left alone).
    AudioStyleSet Load() const;
    // Puts the styles into the user file's "Device" object, keeping the
    // rest of the file; false when it could not be written.
    bool Save(const AudioStyleSet &styles) const;

    const std::filesystem::path &UserFile() const { return m_userFile; }

private:
    AudioStyleSet Factory() const;

    std::filesystem::path m_userFile;
    std::filesystem::path m_defaultFile;
};
