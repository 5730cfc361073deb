/*
 * Converts between the keyboard's byte payloads and the program's records without doing any I/O.
 * BindPositions matches each key position's default triple against the key table read at
 * connection to build a KeyboardBinding. The key table, colour group and light stream builders
 * then use that binding to put per-position data at device slots, 3 bytes a slot, with the slot
 * count clamped to 0..170. The settings record, mode code and notification helpers are separate
 * fixed-layout translations that need no binding.
 */
#include "keyboard/KeyboardCodec.h"

#include <algorithm>

namespace {

// Assignment types 0x70 and 0x71 are the ones whose param1 is treated as a macro entry number and
// compared against the macro count.
bool IsMacroType(std::uint8_t type)
{
    return type == 0x70 || type == 0x71;
}

// Clamping to 0..kMaxKeySlots keeps every slot × 3 index inside a 512-byte table: 170 × 3 = 510
// bytes.
int ClampKeyCount(int keyCount)
{
    return std::clamp(keyCount, 0, kMaxKeySlots);
}

} // namespace

int KeyboardBinding::PositionOfSlot(int k) const
{
    // Unbound positions hold kUnbound (255), so searching for 255 would match the first unbound
    // position; such values are rejected before the search.
    if (k < 0 || k >= kUnbound)
        return -1;
    for (int p = 0; p < kKeyPositionCount; ++p)
        if (slot[static_cast<size_t>(p)] == k)
            return p;
    return -1;
}

KeyboardBinding BindPositions(std::span<const std::uint8_t> keyTable, int keyCount,
                              std::span<const std::uint8_t> ledTable)
{
    KeyboardBinding binding;
    // The search covers only slots that are both within the clamped key count and whole 3-byte
    // triples of keyTable; keyCount 100 with a 150-byte table searches 50 slots.
    const int slots = std::min<int>(ClampKeyCount(keyCount), static_cast<int>(keyTable.size() / 3));
    for (int p = 0; p < kKeyPositionCount; ++p) {
        if (!PositionHoldsKey(p))
            continue;
        const KeyAssignment triple = DefaultTripleOfPosition(p);
        for (int k = 0; k < slots; ++k) {
            const size_t at = static_cast<size_t>(k) * 3;
            if (keyTable[at] == triple.type && keyTable[at + 1] == triple.param1 &&
                keyTable[at + 2] == triple.param2) {
                binding.slot[static_cast<size_t>(p)] = static_cast<std::uint8_t>(k);
                // The LED is bound only when ledTable has an entry for k and that entry is below
                // keyCount; otherwise led stays kUnbound and every builder skips the position.
                if (static_cast<size_t>(k) < ledTable.size() &&
                    ledTable[static_cast<size_t>(k)] < keyCount)
                    binding.led[static_cast<size_t>(p)] = ledTable[static_cast<size_t>(k)];
                break;
            }
        }
    }
    return binding;
}

std::vector<int> UsedMacros(const KeyboardBinding &binding,
                            const std::vector<KeyListEntry> &keyList, int macroCount)
{
    std::vector<int> used;
    // An empty key list gives last = -1, so the loop does not run; positions past kLastKeyPosition
    // are never looked at.
    const int last = std::min<int>(kLastKeyPosition, static_cast<int>(keyList.size()) - 1);
    for (int p = 0; p <= last; ++p) {
        if (binding.slot[static_cast<size_t>(p)] == kUnbound)
            continue;
        const KeyAssignment &a = keyList[static_cast<size_t>(p)].current;
        // Macro numbers at or above macroCount are skipped, because BuildKeyTable falls those keys
        // back to their defaults; each macro is listed once, in order of first appearance by
        // position.
        if (IsMacroType(a.type) && a.param1 < macroCount &&
            std::find(used.begin(), used.end(), a.param1) == used.end())
            used.push_back(a.param1);
    }
    return used;
}

KeyTableBuild BuildKeyTable(std::span<const std::uint8_t> baseTable, int keyCount,
                            const KeyboardBinding &binding, std::vector<KeyListEntry> keyList,
                            int macroCount, bool macrosDelivered)
{
    // keyList arrives by value, so repairs land in the returned copy and the caller's list is left
    // alone until it adopts build.keyList.
    KeyTableBuild build;
    const int slots = ClampKeyCount(keyCount);
    std::array<std::uint8_t, kKeyTableBytes> table{};
    // Copying the base table first keeps the connection-time bytes in slots that no position is
    // bound to; a shorter base leaves the rest zero.
    std::copy_n(baseTable.begin(), std::min<size_t>(baseTable.size(), table.size()), table.begin());

    const int last = std::min<int>(kLastKeyPosition, static_cast<int>(keyList.size()) - 1);
    for (int p = 0; p <= last; ++p) {
        const std::uint8_t k = binding.slot[static_cast<size_t>(p)];
        // Slots at or beyond the clamped count would fall outside the bytes returned below, so
        // they are skipped.
        if (k == kUnbound || k >= slots)
            continue;
        KeyListEntry &entry = keyList[static_cast<size_t>(p)];
        KeyAssignment written = entry.current;
        if (IsMacroType(written.type)) {
            // The macro no longer exists: the stored entry is reset to its default with keyIndex
            // set back to this position, and keyListChanged tells the caller the list needs
            // saving.
            if (written.param1 >= macroCount) {
                entry.current = entry.defaultAssignment;
                entry.current.keyIndex = static_cast<std::uint16_t>(p);
                build.keyListChanged = true;
                written = entry.current;
            } else if (!macrosDelivered) {
                written = entry.defaultAssignment; // this send only; the profile keeps the macro
            } else {
                // Each distinct macro gets its index in usedMacros by first appearance: positions
                // naming macros 7, 3, 7 write 0, 1, 0 and usedMacros becomes {7, 3}.
                auto it =
                    std::find(build.usedMacros.begin(), build.usedMacros.end(), written.param1);
                if (it == build.usedMacros.end())
                    it = build.usedMacros.insert(build.usedMacros.end(), written.param1);
                written.param1 = static_cast<std::uint8_t>(it - build.usedMacros.begin());
            }
        }
        table[static_cast<size_t>(k) * 3] = written.type;
        table[static_cast<size_t>(k) * 3 + 1] = written.param1;
        table[static_cast<size_t>(k) * 3 + 2] = written.param2;
    }
    // Only slots × 3 bytes go out, e.g. 104 keys give 312 bytes.
    build.bytes.assign(table.begin(), table.begin() + slots * 3);
    build.keyList = std::move(keyList);
    return build;
}

// Bytes 9 to 17, 23 and 24 stay zero. Speed is stored inverted and clamped at 4: speed 1 is stored
// as 3, and speed 7 as 0.
std::array<std::uint8_t, 26> KeyboardSettingsRecord::ToBytes() const
{
    std::array<std::uint8_t, 26> b{};
    b[0] = recordNumber;
    b[1] = modeCode;
    b[2] = brightness;
    b[3] = static_cast<std::uint8_t>(4 - std::min<int>(speed, 4));
    b[4] = direction;
    b[5] = multiColor;
    b[6] = red;
    b[7] = green;
    b[8] = blue;
    b[18] = zzccLedMode;
    b[19] = wLock;
    b[20] = sixKey;
    b[21] = winLock;
    b[22] = pollingRate;
    b[25] = customGroup;
    return b;
}

KeyboardSettingsRecord KeyboardSettingsRecord::FromBytes(std::span<const std::uint8_t, 26> b)
{
    KeyboardSettingsRecord r;
    r.recordNumber = b[0];
    r.modeCode = b[1];
    r.brightness = b[2];
    // Undoes the inversion; stored bytes above 4 read back as speed 0, so only speeds 0..4 survive
    // a round trip.
    r.speed = static_cast<std::uint8_t>(4 - std::min<int>(b[3], 4));
    r.direction = b[4];
    r.multiColor = b[5];
    r.red = b[6];
    r.green = b[7];
    r.blue = b[8];
    r.zzccLedMode = b[18];
    r.wLock = b[19];
    r.sixKey = b[20];
    r.winLock = b[21];
    r.pollingRate = b[22];
    r.customGroup = b[25];
    return r;
}

// With modeCodes {0, 5, 29}: effect 1 gives 5, effect 2 gives 0xFE, and effect 9, having no entry,
// gives 9.
std::uint8_t ModeCodeOfEffect(int effect, std::span<const int> modeCodes)
{
    const int code = effect >= 0 && effect < static_cast<int>(modeCodes.size())
                         ? modeCodes[static_cast<size_t>(effect)]
                         : effect;
    if (code == 29 || code == 30)
        return kProgramDrivenMode;
    return static_cast<std::uint8_t>(code);
}

int EffectOfModeCode(std::uint8_t code, std::span<const int> modeCodes, int currentEffect)
{
    // Codes 29 and 30 both map to 0xFE, so the stored code cannot tell which one was running and
    // the caller's current effect is kept.
    if (code == kProgramDrivenMode)
        return currentEffect;
    const auto it = std::find(modeCodes.begin(), modeCodes.end(), code);
    // With modeCodes {0, 5, 29}: code 5 gives effect 1, and code 7, not in the list, gives 7.
    return it == modeCodes.end() ? code : static_cast<int>(it - modeCodes.begin());
}

std::vector<std::uint8_t> BuildColourGroup(const KeyboardBinding &binding, int keyCount,
                                           std::span<const KeyColour, kKeyPositionCount> colours,
                                           std::span<const std::uint8_t> levels)
{
    const int slots = ClampKeyCount(keyCount);
    // The buffer starts zeroed, so LED slots with no bound position stay black.
    std::vector<std::uint8_t> bytes(static_cast<size_t>(slots) * 3, 0);
    for (int p = 0; p < kKeyPositionCount; ++p) {
        const std::uint8_t s = binding.led[static_cast<size_t>(p)];
        // kUnbound (255) is never below a clamped count of at most 170, so this check also skips
        // unbound positions.
        if (s >= slots)
            continue;
        KeyColour c = colours[static_cast<size_t>(p)];
        // Only positions covered by levels are scaled. Level 128 halves a channel (200 becomes
        // 100), and even level 255 turns 200 into 199.
        if (static_cast<size_t>(p) < levels.size()) {
            const int level = levels[static_cast<size_t>(p)];
            c = {static_cast<std::uint8_t>(c.red * level / 256),
                 static_cast<std::uint8_t>(c.green * level / 256),
                 static_cast<std::uint8_t>(c.blue * level / 256)};
        }
        bytes[static_cast<size_t>(s) * 3] = c.red;
        bytes[static_cast<size_t>(s) * 3 + 1] = c.green;
        bytes[static_cast<size_t>(s) * 3 + 2] = c.blue;
    }
    return bytes;
}

std::array<KeyColour, kKeyPositionCount>
ReadColourGroup(const KeyboardBinding &binding, int keyCount, std::span<const std::uint8_t> bytes)
{
    std::array<KeyColour, kKeyPositionCount> colours{};
    const int slots = ClampKeyCount(keyCount);
    for (int p = 0; p < kKeyPositionCount; ++p) {
        const size_t s = binding.led[static_cast<size_t>(p)];
        // Unbound positions, and slots whose three bytes lie past the end of the buffer, keep the
        // black default.
        if (s >= static_cast<size_t>(slots) || s * 3 + 2 >= bytes.size())
            continue;
        colours[static_cast<size_t>(p)] = {bytes[s * 3], bytes[s * 3 + 1], bytes[s * 3 + 2]};
    }
    return colours;
}

std::vector<std::uint8_t> BuildLightStream(const KeyboardBinding &binding, int keyCount,
                                           std::span<const std::uint32_t> zones)
{
    const int slots = ClampKeyCount(keyCount);
    std::vector<std::uint8_t> frame(static_cast<size_t>(slots) * 3, 0);
    const size_t positions = std::min<size_t>(zones.size(), kKeyPositionCount);
    for (size_t p = 0; p < positions; ++p) {
        const std::uint8_t s = binding.led[p];
        if (s >= slots)
            continue;
        const std::uint32_t z = zones[p];
        // Level is the top byte. z = 0x800000FF gives red 255 × 128 / 256 = 127 and zero green and
        // blue.
        const std::uint32_t level = z >> 24;
        frame[static_cast<size_t>(s) * 3] = static_cast<std::uint8_t>((z & 0xFF) * level / 256);
        frame[static_cast<size_t>(s) * 3 + 1] =
            static_cast<std::uint8_t>(((z >> 8) & 0xFF) * level / 256);
        frame[static_cast<size_t>(s) * 3 + 2] =
            static_cast<std::uint8_t>(((z >> 16) & 0xFF) * level / 256);
    }
    return frame;
}

KeyboardNotification DecodeKeyboardNotification(std::uint16_t code)
{
    using Kind = KeyboardNotification::Kind;
    if (code == 0x0401)
        return {Kind::ReadSettings, 0};
    if (code == 0x0402)
        return {Kind::ReloadAndReadSettings, 0};
    // Everything below 0x0402 other than 0x0401 is ignored.
    if (code < 0x0402)
        return {};
    const int high = code >> 8;
    if (high == 0x10 || high == 0x11)
        return {Kind::ActiveRecord, code & 0x0F};
    // This test runs before the key tests, so a code such as 0x8512 decodes as ActiveRecord 5
    // rather than a key event, while 0x8300 gives record 3.
    if (code & 0x8000)
        return {Kind::ActiveRecord, (code >> 8) & 0x0F};
    // The device key slot is the low byte: 0x0512 is key down on slot 18 and 0x0612 is key up on
    // it.
    if (high == 0x05)
        return {Kind::KeyDown, code & 0xFF};
    if (high == 0x06)
        return {Kind::KeyUp, code & 0xFF};
    return {};
}
