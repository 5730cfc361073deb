/*
 * Converts the colour window's options to and from a "coloroptioninfo" JSON document and keeps
 * them in a user file with a factory copy. Parsing lays each valid part over a fallback, and the
 * factory file is itself laid over the built-in colours. A value the user file lacks therefore
 * comes from the factory file, and failing that from the built-ins. Load repairs a missing or
 * damaged user file by writing the factory options; Read never writes.
 */
#include "lighting/ColourOptionFile.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "profile/JsonFields.h"
#include "profile/JsonFileUtil.h"

#include <json/value.h>

#include <algorithm>

namespace {

// Member names must match the stored file exactly, spelling included.
constexpr const char *kRoot = "coloroptioninfo";
constexpr const char *kPresets = "palletDialogcoloroption";
constexpr const char *kPresetSelected = "palletDialogcoloroption_selectitem";
constexpr const char *kCollected = "palletDialogcollectcoloroption";
constexpr const char *kCollectedSelected = "palletDialogcollectcoloroption_selectitem";

// An index member: an integer, or a string of decimal digits, within 0..19.
bool ReadIndex(const Json::Value &obj, const char *key, int &index)
{
    const Json::Value *v = jsonfields::Member(obj, key);
    if (v == nullptr)
        return false;
    long long n = -1;
    // Unsigned values are capped at 1000 so the conversion cannot overflow; anything of 20 or more
    // is rejected below.
    if (v->isIntegral())
        n = v->isUInt64() ? static_cast<long long>(std::min<Json::UInt64>(v->asUInt64(), 1000))
                          : static_cast<long long>(v->asInt64());
    else if (v->isString()) {
        const std::string text = v->asString();
        // One to three digits only, so stoll cannot go out of range and signs or spaces are
        // rejected: "07" gives 7, while "020" gives 20 and fails the range check.
        if (text.empty() || text.size() > 3 ||
            text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        n = std::stoll(text);
    } else {
        return false;
    }
    // On any failure the index is left unchanged, keeping the fallback's value.
    if (n < 0 || n >= ColourOptions::kCount)
        return false;
    index = static_cast<int>(n);
    return true;
}

bool ReadColour(const Json::Value &element, std::uint32_t &argb)
{
    const Json::Value *colour = jsonfields::Member(element, "color");
    // ParseArgb writes only on success, so a bad colour leaves the caller's value as it was.
    return colour != nullptr && colour->isString() && ParseArgb(colour->asString(), argb);
}

} // namespace

ColourOptions BuiltInColourOptions()
{
    ColourOptions o;
    o.presets = {0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF80FF00, 0xFF00FF00, 0xFF00FF80, 0xFF00FFFF,
                 0xFF0080FF, 0xFF0000FF, 0xFF8000FF, 0xFFFF00FF, 0xFFFF0080, 0xFFFFFFFF, 0xFFFF6060,
                 0xFFFFC080, 0xFFFFFF80, 0xFF80FF80, 0xFF80FFFF, 0xFF8080FF, 0xFFFF80FF};
    // Every collected slot starts as the same colour with its filled flag false.
    o.collected.fill(0xFFFFFFFF);
    return o;
}

std::string ArgbText(std::uint32_t argb)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Fills from the last character: each pass takes the low four bits and shifts them out, so
    // 0x1A gives "0000001A".
    for (int i = 7; i >= 0; --i, argb >>= 4)
        text[std::size_t(i)] = kDigits[argb & 0xF];
    return text;
}

bool ParseArgb(const std::string &text, std::uint32_t &argb)
{
    // At most eight digits, so the value fits 32 bits; shorter text is effectively zero-padded,
    // with "FF" giving 0x000000FF, while a sign or "0x" prefix is rejected.
    if (text.empty() || text.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return false;
        value = value << 4 | std::uint32_t(digit);
    }
    argb = value;
    return true;
}

ColourOptions ColourOptionsFromJson(const Json::Value &root, const ColourOptions &fallback)
{
    ColourOptions o = fallback;
    const Json::Value *info = jsonfields::ObjectMember(root, kRoot);
    if (info == nullptr)
        return o;
    // Only the first twenty elements are read; a shorter array or a bad element keeps the fallback
    // entry, and extra elements are ignored.
    if (const Json::Value *presets = jsonfields::ArrayMember(*info, kPresets))
        for (int i = 0; i < ColourOptions::kCount; ++i)
            if (const Json::Value *e = jsonfields::Element(*presets, unsigned(i)))
                ReadColour(*e, o.presets[std::size_t(i)]);
    if (const Json::Value *collected = jsonfields::ArrayMember(*info, kCollected))
        for (int i = 0; i < ColourOptions::kCount; ++i) {
            const Json::Value *e = jsonfields::Element(*collected, unsigned(i));
            std::uint32_t argb = 0;
            // The colour and filled flag are taken together; an element whose colour fails keeps
            // both fallback values.
            if (e == nullptr || !ReadColour(*e, argb))
                continue;
            o.collected[std::size_t(i)] = argb;
            // Filled only when "UserData" reads as "1".
            o.filled[std::size_t(i)] = jsonfields::String(*e, "UserData") == "1";
        }
    ReadIndex(*info, kPresetSelected, o.presetSelected);
    ReadIndex(*info, kCollectedSelected, o.collectedSelected);
    return o;
}

Json::Value ColourOptionsToJson(const ColourOptions &options)
{
    // Always writes all twenty entries of both lists; the selected indices are written as given,
    // without a range check here.
    Json::Value root(Json::objectValue);
    Json::Value &info = root[kRoot];
    Json::Value presets(Json::arrayValue);
    Json::Value collected(Json::arrayValue);
    for (int i = 0; i < ColourOptions::kCount; ++i) {
        Json::Value preset(Json::objectValue);
        preset["color"] = ArgbText(options.presets[std::size_t(i)]);
        presets.append(preset);
        Json::Value item(Json::objectValue);
        item["color"] = ArgbText(options.collected[std::size_t(i)]);
        // An empty string marks an unfilled slot, matching the parser's test for "1".
        item["UserData"] = options.filled[std::size_t(i)] ? "1" : "";
        collected.append(item);
    }
    info[kPresets] = presets;
    info[kPresetSelected] = options.presetSelected;
    info[kCollected] = collected;
    info[kCollectedSelected] = options.collectedSelected;
    return root;
}

CColourOptionFile::CColourOptionFile()
    : CColourOptionFile(UserDataRoot() / kFileName, ProgramDataDir() / "DefaultData" / kFileName)
{
}

CColourOptionFile::CColourOptionFile(std::filesystem::path userFile,
                                     std::filesystem::path defaultFile)
    : m_userFile(std::move(userFile)), m_defaultFile(std::move(defaultFile))
{
}

ColourOptions CColourOptionFile::Factory() const
{
    return ColourOptionsFromJson(CJsonFileUtil().readjsonFile(m_defaultFile),
                                 BuiltInColourOptions());
}

ColourOptions CColourOptionFile::Load() const
{
    Json::Value root;
    const CJsonFileUtil::ReadState state = CJsonFileUtil().ReadJson(m_userFile, root);
    const ColourOptions factory = Factory();
    // Any object root is accepted; one lacking "coloroptioninfo" yields the factory options whole.
    if (state == CJsonFileUtil::ReadState::kOk && root.isObject())
        return ColourOptionsFromJson(root, factory);
    if (state == CJsonFileUtil::ReadState::kUnreadable)
        return factory;
    // A damaged or non-object file is set aside before the factory options replace it; a missing
    // file is just written. A failed write is ignored and the factory options are still returned.
    if (state != CJsonFileUtil::ReadState::kMissing)
        safefile::SetAside(m_userFile);
    Save(factory);
    return factory;
}

ColourOptions CColourOptionFile::Read() const
{
    const Json::Value root = CJsonFileUtil().readjsonFile(m_userFile);
    // Any file that does not give an object, whether missing or broken, yields the factory
    // options.
    return root.isObject() ? ColourOptionsFromJson(root, Factory()) : Factory();
}

bool CColourOptionFile::Save(const ColourOptions &options) const
{
    return CJsonFileUtil().writejsonFile(ColourOptionsToJson(options), m_userFile);
}
