/*
 * Keeps a copy of the key table read at connection and, for each of the eleven page positions, the
 * index of the slot it is bound to. Load copies the table and binds each position to the first
 * slot whose triple equals that position's factory triple. Adopt can then replace that binding
 * with one remembered from an earlier write, and BindFromProfile fills positions that are still
 * unbound from the profile's current assignments. Build turns the kept bytes and bindings into the
 * table to write and renumbers macro assignments along the way. Load must come first: Adopt fails
 * while m_length is 0, and Build on an empty table yields nothing.
 */
#include "mouse/MouseKeyTable.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMacroRepeatMode = 0x70;
constexpr std::uint8_t kMacroRepeatCount = 0x71;

// A macro is recognised by its type byte alone. Its param1 is a macro number that Build renumbers,
// so a macro triple never matches what is stored on the mouse.
bool IsMacro(const KeyAssignment &a)
{
    return a.type == kMacroRepeatMode || a.type == kMacroRepeatCount;
}

} // namespace

// Index j in this array is also the index into m_slots and into the key list. Each
// type/param1/param2 triple is what Load looks for, and no two of these triples are equal.
const std::array<MousePagePosition, CMouseKeyTable::kPositionCount> &CMouseKeyTable::PagePositions()
{
    static const std::array<MousePagePosition, kPositionCount> positions = {{
        {"mouse_key_left", 0x10, 0x01, 0x00},
        {"mouse_key_right", 0x10, 0x02, 0x00},
        {"mouse_key_middle", 0x10, 0x04, 0x00},
        {"mouse_key_forward", 0x10, 0x10, 0x00},
        {"mouse_key_back", 0x10, 0x08, 0x00},
        {"mouse_key_DPI_add", 0x13, 0x01, 0x00},
        {"mouse_key_DPI_sub", 0x13, 0x02, 0x00},
        {"mouse_key_DPI_loop", 0x13, 0x03, 0x00},
        {"keyboard_key_GM", 0xA0, 0x1B, 0x00},
        {"mouse_key_M8_key", 0x16, 0x90, 0x01},
        {"mouse_key_fire_key", 0x14, 0x78, 0x02}, // rapid fire: interval 120, 2 shots
    }};
    return positions;
}

// A full 512-byte buffer holds at most 170 slots (510 bytes), indexed 0-169, so kUnbound (170) can
// never name a real slot.
std::array<std::uint8_t, CMouseKeyTable::kPositionCount> CMouseKeyTable::Unbound()
{
    std::array<std::uint8_t, kPositionCount> slots;
    slots.fill(kUnbound);
    return slots;
}

bool CMouseKeyTable::Load(std::span<const std::uint8_t> table, int keyCount)
{
    // A negative keyCount gives a negative length, which the first test rejects. For example,
    // keyCount 11 gives 33 bytes.
    const int length = keyCount * 3;
    if (keyCount < 0 || length > kMaxLength || table.size() < std::size_t(length))
        return false;
    // Zeroing first stops bytes from an earlier, longer table from lingering past the new length.
    m_bytes.fill(0);
    std::copy_n(table.begin(), length, m_bytes.begin());
    m_length = length;
    // Bindings are reset, so a position whose factory triple is missing from the new table ends up
    // unbound.
    m_slots = Unbound();
    // Positions are the outer loop and slots the inner, so each position takes its lowest matching
    // slot. For example, if slot 0 holds 10 01 00, mouse_key_left binds to slot 0.
    for (int j = 0; j < kPositionCount; ++j) {
        const MousePagePosition &p = PagePositions()[j];
        for (int k = 0; k < keyCount; ++k) {
            if (m_bytes[3 * k] == p.type && m_bytes[3 * k + 1] == p.param1 &&
                m_bytes[3 * k + 2] == p.param2) {
                m_slots[j] = static_cast<std::uint8_t>(k);
                break;
            }
        }
    }
    return true;
}

bool CMouseKeyTable::Adopt(std::span<const std::uint8_t> table, std::span<const std::uint8_t> slots)
{
    if (m_length == 0 || table.size() != std::size_t(m_length) ||
        slots.size() != std::size_t(kPositionCount) ||
        !std::equal(table.begin(), table.end(), m_bytes.begin()))
        return false;
    // The range test comes first in the ||, so taken is only indexed with k below m_length/3,
    // which is at most 170.
    std::array<bool, kMaxLength / 3 + 1> taken{};
    for (std::uint8_t k : slots) {
        if (k == kUnbound)
            continue;
        // For example, with 33 bytes (11 slots), k = 11 gives 35 >= 33 and is rejected, as is a
        // second position naming the same slot.
        if (3 * k + 2 >= m_length || taken[k])
            return false;
        taken[k] = true;
    }
    // This is reached only after every slot has passed, so a failed Adopt leaves m_slots as it
    // was.
    std::copy(slots.begin(), slots.end(), m_slots.begin());
    return true;
}

void CMouseKeyTable::BindFromProfile(std::span<const KeyListEntry> keyList)
{
    // The key list may hold fewer than eleven entries. Positions past its end keep their binding.
    const int positions = std::min<int>(kPositionCount, static_cast<int>(keyList.size()));
    const int slots = m_length / 3;
    for (int j = 0; j < positions; ++j) {
        const KeyAssignment &a = keyList[j].current;
        // Existing bindings from Load or Adopt win over profile matches.
        if (m_slots[j] != kUnbound || IsMacro(a))
            continue;
        for (int k = 0; k < slots; ++k) {
            // A slot held by any position is skipped, including one claimed earlier in this loop,
            // so two positions never end up on one slot.
            const bool taken =
                std::find(m_slots.begin(), m_slots.end(), std::uint8_t(k)) != m_slots.end();
            if (!taken && m_bytes[3 * k] == a.type && m_bytes[3 * k + 1] == a.param1 &&
                m_bytes[3 * k + 2] == a.param2) {
                m_slots[j] = static_cast<std::uint8_t>(k);
                break;
            }
        }
    }
}

std::uint8_t CMouseKeyTable::SlotOf(int position) const
{
    // An out-of-range position reads the same as an unbound one.
    if (position < 0 || position >= kPositionCount)
        return kUnbound;
    return m_slots[position];
}

std::vector<int> CMouseKeyTable::UsedMacros(std::span<const KeyListEntry> keyList,
                                            int macroCount) const
{
    // This runs the full Build with macrosDelivered true, so the order of the list matches the
    // numbering Build writes.
    return Build(keyList, macroCount).usedMacros;
}

CMouseKeyTable::Built CMouseKeyTable::Build(std::span<const KeyListEntry> keyList, int macroCount,
                                            bool macrosDelivered) const
{
    Built out;
    // Unbound and unused slots go out exactly as they were read.
    out.table.assign(m_bytes.begin(), m_bytes.begin() + m_length);
    const int positions = std::min<int>(kPositionCount, static_cast<int>(keyList.size()));
    for (int j = 0; j < positions; ++j) {
        const std::uint8_t slot = m_slots[j];
        // A slot past the current table length is skipped, just as Adopt rejects one.
        if (slot == kUnbound || 3 * slot + 2 >= m_length)
            continue;
        KeyAssignment a = keyList[j].current;
        // Example: positions 2 and 5 use MacroInfo 4 and position 7 uses 1. Then usedMacros is {4,
        // 1}, positions 2 and 5 get param1 0, and position 7 gets param1 1.
        if (IsMacro(a)) {
            if (macrosDelivered && a.param1 < macroCount) {
                auto it = std::find(out.usedMacros.begin(), out.usedMacros.end(), int{a.param1});
                if (it == out.usedMacros.end()) {
                    out.usedMacros.push_back(a.param1);
                    it = out.usedMacros.end() - 1;
                }
                a.param1 = static_cast<std::uint8_t>(it - out.usedMacros.begin());
            } else {
                // The default replaces the whole triple, type included, so the button no longer
                // carries a macro type.
                a = keyList[j].defaultAssignment;
            }
        }
        // The triple of slot s lies at bytes 3s to 3s+2.
        out.table[3 * slot] = a.type;
        out.table[3 * slot + 1] = a.param1;
        out.table[3 * slot + 2] = a.param2;
    }
    return out;
}
