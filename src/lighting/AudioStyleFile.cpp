/*
 * Reads and writes the four audio-light styles kept under "Device" then "AudioLightInfo" in a JSON
 * file that has a per-user copy and a factory copy. AudioStylesFromJson lays every valid member it
 * finds over a fallback set, and AudioStylesToJson writes all style members back into an object,
 * leaving other members in place. Load always parses the factory copy first, so it can fill
 * whatever the user file lacks. When the user file has no usable "Device" object, Load rebuilds it
 * from the factory document. Save merges the styles into the existing user document.
 */
#include "lighting/AudioStyleFile.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "profile/JsonFields.h"
#include "profile/JsonFileUtil.h"

#include <json/value.h>

#include <algorithm>

namespace {

// Builds member names such as Key("nStyleR", 2) giving "nStyleR2"; names are numbered from 1
// (nStyleName1..4) while colour channels are numbered from 0 (nStyleR0..3).
std::string Key(const char *stem, int n)
{
    return stem + std::to_string(n);
}

// The device object of a parsed file, or null.
const Json::Value *DeviceOf(const Json::Value &root)
{
    return jsonfields::ObjectMember(root, "Device");
}

const Json::Value *LightInfoOf(const Json::Value &root)
{
    const Json::Value *device = DeviceOf(root);
    return device != nullptr ? jsonfields::ObjectMember(*device, "AudioLightInfo") : nullptr;
}

// Accepts integral or floating values only; false leaves n untouched so the caller's fallback
// stays.
bool ReadNumber(const Json::Value &obj, const std::string &key, long long &n)
{
    const Json::Value *v = jsonfields::Member(obj, key.c_str());
    if (v == nullptr || !(v->isIntegral() || v->isDouble()))
        return false;
    // An unsigned value too large for a signed 64-bit integer becomes 1000, and a double is
    // clamped to ±1000 before truncation, so no conversion can overflow; callers then range-check
    // or clamp to 0..9.
    if (v->isUInt64() && !v->isInt64())
        n = 1000;
    else if (v->isIntegral())
        n = v->asInt64();
    else
        n = static_cast<long long>(std::clamp(v->asDouble(), -1000.0, 1000.0));
    return true;
}

bool UsableName(const std::string &name)
{
    return !name.empty() && name.size() <= AudioStyleSet::kMaxNameBytes &&
           !safefile::HasControlCharacter(name);
}

} // namespace

AudioStyleSet AudioStylesFromJson(const Json::Value &lightInfo, const AudioStyleSet &fallback)
{
    AudioStyleSet s = fallback;
    if (!lightInfo.isObject())
        return s;
    long long n = 0;
    // A selection outside 0..3, such as 4 or -1, keeps the fallback's selection.
    if (ReadNumber(lightInfo, "nAudioStyle", n) && n >= 0 && n < AudioStyleSet::kStyles)
        s.selected = static_cast<int>(n);
    static const char *const kStems[3] = {"nStyleR", "nStyleG", "nStyleB"};
    for (int style = 0; style < AudioStyleSet::kStyles; ++style) {
        const Json::Value *name =
            jsonfields::Member(lightInfo, Key("nStyleName", style + 1).c_str());
        if (name != nullptr && name->isString() && UsableName(name->asString()))
            s.names[std::size_t(style)] = name->asString();
        // A missing or non-numeric channel keeps the fallback value; a present one is clamped, so
        // 12 becomes 9 and -3 becomes 0.
        for (int c = 0; c < 3; ++c)
            if (ReadNumber(lightInfo, Key(kStems[c], style), n))
                s.values[std::size_t(style)][std::size_t(c)] = static_cast<std::uint8_t>(
                    std::clamp<long long>(n, 0, AudioStyleSet::kMaxValue));
    }
    return s;
}

void AudioStylesToJson(const AudioStyleSet &styles, Json::Value &lightInfo)
{
    // A non-object target is replaced by an empty object, dropping anything it held.
    if (!lightInfo.isObject())
        lightInfo = Json::Value(Json::objectValue);
    // Clamped so the file never holds a selection outside 0..3.
    lightInfo["nAudioStyle"] = std::clamp(styles.selected, 0, AudioStyleSet::kStyles - 1);
    static const char *const kStems[3] = {"nStyleR", "nStyleG", "nStyleB"};
    for (int style = 0; style < AudioStyleSet::kStyles; ++style) {
        // Written even when empty, so an empty name is stored as an empty string.
        lightInfo[Key("nStyleName", style + 1)] = styles.names[std::size_t(style)];
        for (int c = 0; c < 3; ++c)
            lightInfo[Key(kStems[c], style)] = std::min<int>(
                styles.values[std::size_t(style)][std::size_t(c)], AudioStyleSet::kMaxValue);
    }
}

CAudioStyleFile::CAudioStyleFile()
    : CAudioStyleFile(UserDataRoot() / kFileName, ProgramDataDir() / "DefaultData" / kFileName)
{
}

CAudioStyleFile::CAudioStyleFile(std::filesystem::path userFile, std::filesystem::path defaultFile)
    : m_userFile(std::move(userFile)), m_defaultFile(std::move(defaultFile))
{
}

// When the factory file yields no "AudioLightInfo" object, the default set is used: selection 0,
// empty names and zero intensities.
AudioStyleSet CAudioStyleFile::Factory() const
{
    const Json::Value root = CJsonFileUtil().readjsonFile(m_defaultFile);
    const Json::Value *info = LightInfoOf(root);
    return info != nullptr ? AudioStylesFromJson(*info, AudioStyleSet{}) : AudioStyleSet{};
}

AudioStyleSet CAudioStyleFile::Load() const
{
    Json::Value root;
    const CJsonFileUtil::ReadState state = CJsonFileUtil().ReadJson(m_userFile, root);
    const AudioStyleSet factory = Factory();
    // A parsed user file with a "Device" object is kept as it is; if it lacks "AudioLightInfo" the
    // factory styles are returned without rewriting the file.
    if (state == CJsonFileUtil::ReadState::kOk && DeviceOf(root) != nullptr) {
        const Json::Value *info = LightInfoOf(root);
        return info != nullptr ? AudioStylesFromJson(*info, factory) : factory;
    }
    // An unreadable file is never overwritten; only the factory values are returned.
    if (state == CJsonFileUtil::ReadState::kUnreadable)
        return factory;
    // A broken file, or one that parsed without a "Device" object, is set aside before being
    // replaced; a missing file is simply created.
    if (state != CJsonFileUtil::ReadState::kMissing)
        safefile::SetAside(m_userFile);
    // The factory copy as it is, so members this program does not know stay.
    Json::Value copy = CJsonFileUtil().readjsonFile(m_defaultFile);
    // If the factory copy has no "Device" object, the user file starts from an empty object
    // instead.
    if (DeviceOf(copy) == nullptr)
        copy = Json::Value(Json::objectValue);
    AudioStylesToJson(factory, jsonfields::WritableObject(
                                   jsonfields::WritableObject(copy, "Device"), "AudioLightInfo"));
    CJsonFileUtil().writejsonFile(copy, m_userFile);
    return factory;
}

bool CAudioStyleFile::Save(const AudioStyleSet &styles) const
{
    Json::Value root;
    const CJsonFileUtil::ReadState state = CJsonFileUtil().ReadJson(m_userFile, root);
    // Refuses to write over a file that could not be read, returning false.
    if (state == CJsonFileUtil::ReadState::kUnreadable)
        return false;
    // A damaged file, or one whose top level is not an object, is set aside and the styles are
    // written into a fresh object.
    if (state == CJsonFileUtil::ReadState::kBroken ||
        (state == CJsonFileUtil::ReadState::kOk && !root.isObject())) {
        safefile::SetAside(m_userFile);
        root = Json::Value(Json::objectValue);
    }
    // Also covers a missing file, whose root is not an object, so the write starts from an empty
    // object.
    if (!root.isObject())
        root = Json::Value(Json::objectValue);
    AudioStylesToJson(styles, jsonfields::WritableObject(jsonfields::WritableObject(root, "Device"),
                                                         "AudioLightInfo"));
    return CJsonFileUtil().writejsonFile(root, m_userFile);
}
