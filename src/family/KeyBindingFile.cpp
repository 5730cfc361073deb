/*
 * Saves and loads a key binding, a byte table stored as a lowercase hex string plus a list of slot
 * bytes, in one JSON file in a given folder. SaveKeyBinding encodes two hex digits per byte and
 * writes the file, first setting aside an existing file that does not read as a JSON object.
 * LoadKeyBinding reverses the encoding and rejects the whole record on any malformed part. Loading
 * accepts what saving writes: lowercase digits, an even length and slot values 0 to 255.
 */
#include "family/KeyBindingFile.h"

#include "platform/SafeFile.h"
#include "profile/JsonFileUtil.h"

#include <json/value.h>

#include <system_error>

namespace {

int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Upper-case digits give -1 and so fail the load, matching the lowercase text the saver
    // writes.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool SaveKeyBinding(const std::filesystem::path &folder, std::span<const std::uint8_t> table,
                    std::span<const std::uint8_t> slots)
{
    if (folder.empty())
        return false;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : table) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    Json::Value root;
    root["KeyTable"] = text;
    Json::Value list(Json::arrayValue);
    for (std::uint8_t k : slots)
        list.append(k);
    root["Slots"] = list;
    std::error_code error;
    // Any error goes into error and is not checked, so the write's result alone decides the return
    // value.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / kKeyBindingFileName;
    // A damaged file is kept aside rather than overwritten.
    CJsonFileUtil json;
    if (std::filesystem::exists(file, error) && !json.readjsonFile(file).isObject())
        safefile::SetAside(file);
    return json.writejsonFile(root, file);
}

std::optional<KeyBindingRecord> LoadKeyBinding(const std::filesystem::path &folder,
                                               std::size_t maxTable, std::size_t slotCount)
{
    if (folder.empty())
        return std::nullopt;
    const Json::Value root = CJsonFileUtil().readjsonFile(folder / kKeyBindingFileName);
    if (!root.isObject() || !root["KeyTable"].isString() || !root["Slots"].isArray() ||
        root["Slots"].size() != slotCount)
        return std::nullopt;
    const std::string text = root["KeyTable"].asString();
    // Example: maxTable 4 allows at most 8 characters, and "0a1f" decodes to bytes 10 and 31.
    if (text.size() % 2 != 0 || text.size() > 2 * maxTable)
        return std::nullopt;
    KeyBindingRecord record;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = Nibble(text[i]);
        const int low = Nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        record.table.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    // The slot count was checked against slotCount above, so every index read here exists.
    for (Json::ArrayIndex p = 0; p < slotCount; ++p) {
        const Json::Value &v = root["Slots"][p];
        if (!v.isInt() || v.asInt() < 0 || v.asInt() > 255)
            return std::nullopt;
        record.slots.push_back(static_cast<std::uint8_t>(v.asInt()));
    }
    return record;
}
