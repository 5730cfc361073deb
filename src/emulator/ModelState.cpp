/*
 * Converts a device model's memory areas to and from JSON, with one lower-case hex string per area
 * under "memory" next to the model's family. Saving walks the fixed name table and leaves out
 * areas the model reports as empty. LoadModelState first runs the full CheckModelState pass. It
 * writes only when every member names a known, non-empty area and decodes to at most that area's
 * size, and then each area is written from offset 0.
 */
#include "emulator/ModelState.h"

#include <optional>

namespace {

// Pairs an area with its JSON member name; kAreaNames is the single table both saving and loading
// use, so an entry added here is saved and accepted on load.
struct AreaName
{
    MemoryArea area;
    const char *name;
};

constexpr AreaName kAreaNames[] = {
    {MemoryArea::Information, "information"}, {MemoryArea::Settings, "settings"},
    {MemoryArea::KeyTable, "key_table"},      {MemoryArea::LedIndex, "led_index"},
    {MemoryArea::Colour, "colour"},           {MemoryArea::Macro, "macro"},
    {MemoryArea::Shooting, "shooting"},       {MemoryArea::Status, "status"},
    {MemoryArea::LightFrame, "light_frame"},
};

// Emits two digits per byte, high nibble first; e.g. bytes {0x2F, 0x7C} give "2f7c".
std::string ToHex(const std::vector<std::uint8_t> &bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// Accepts either case; -1 marks any other character, which FromHex turns into failure.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> FromHex(const std::string &text, std::size_t limit)
{
    // Length and size are checked before allocating; an empty string passes and yields no bytes.
    // E.g. "2f7" fails on odd length, "2f7c" with limit 1 fails on size, and "2g" fails on the
    // digit.
    if (text.size() % 2 != 0 || text.size() / 2 > limit)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

const AreaName *FindArea(const std::string &name)
{
    // Exact, case-sensitive match; an unknown name gives nullptr.
    for (const AreaName &entry : kAreaNames) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

} // namespace

Json::Value SaveModelState(const CDeviceModel &model)
{
    Json::Value state(Json::objectValue);
    state["family"] = model.Family();
    Json::Value &memory = state["memory"];
    memory = Json::Value(Json::objectValue);
    for (const AreaName &entry : kAreaNames) {
        std::vector<std::uint8_t> bytes = model.Memory(entry.area);
        // Empty areas are skipped, so a saved state never holds a member that CheckModelState
        // would reject for size zero.
        if (!bytes.empty())
            memory[entry.name] = ToHex(bytes);
    }
    return state;
}

bool CheckModelState(const CDeviceModel &model, const Json::Value &state)
{
    // A different or missing family refuses the state before any area is looked at.
    if (!state.isObject() || !state["family"].isString() ||
        state["family"].asString() != model.Family())
        return false;
    const Json::Value &memory = state["memory"];
    // A missing "memory" member is valid and loads nothing.
    if (memory.isNull())
        return true;
    if (!memory.isObject())
        return false;
    for (const std::string &name : memory.getMemberNames()) {
        const AreaName *entry = FindArea(name);
        if (entry == nullptr || !memory[name].isString())
            return false;
        std::size_t size = model.Memory(entry->area).size();
        // Size zero is rejected here, which keeps such areas away from LoadModelState; the string
        // is fully decoded only to validate it and is decoded again on load.
        if (size == 0 || !FromHex(memory[name].asString(), size))
            return false;
    }
    return true;
}

bool LoadModelState(CDeviceModel &model, const Json::Value &state)
{
    if (!CheckModelState(model, state))
        return false;
    const Json::Value &memory = state["memory"];
    if (memory.isNull())
        return true;
    // Every member already passed CheckModelState, so entry is non-null and bytes holds a value
    // without further checks.
    for (const std::string &name : memory.getMemberNames()) {
        const AreaName *entry = FindArea(name);
        std::size_t size = model.Memory(entry->area).size();
        auto bytes = FromHex(memory[name].asString(), size);
        model.SetMemory(entry->area, 0, *bytes);
    }
    return true;
}
