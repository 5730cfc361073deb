#pragma once

#include "profile/KeyAssignment.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One button position of the mouse page: its caption's name key and the
// function the button has from the factory, by which it is found in the
// mouse's key table.
struct MousePagePosition
{
    const char *nameKey;
    std::uint8_t type;
    std::uint8_t param1;
    std::uint8_t param2;
};

// The mouse's key table (3 bytes per device key slot: function type,
// parameter 1, parameter 2) as read at connection, and which slot each of the
// eleven page positions is bound to. A position is bound to the first slot
// holding its factory function; a position whose function no slot holds is
// unbound and never written.
class CMouseKeyTable
{
public:
    static constexpr int kPositionCount = 11;
    static constexpr std::uint8_t kUnbound = 170;
    static constexpr int kMaxLength = 512;

    static const std::array<MousePagePosition, kPositionCount> &PagePositions();

    // Keeps the first 3 × keyCount bytes of table and binds the positions.
    // False (and nothing changed) when the table would exceed 512 bytes or
    // table is shorter than that.
    bool Load(std::span<const std::uint8_t> table, int keyCount);

    // A button the user re-assigned no longer holds its factory function, so
    // the next connection finds no slot for it. Each position still unbound
    // takes the first slot no position holds whose triple is the one the
    // profile gave it (macro assignments, renumbered on writing, are not
    // looked for).
    void BindFromProfile(std::span<const KeyListEntry> keyList);

    // Takes the slots remembered from an earlier key-table write when table
    // (as written then) is the table read at connection: see KeyBindingFile.h.
    // False (binding unchanged) when the tables differ or the slots are not a
    // binding (a slot past the table, or two positions on one slot).
    bool Adopt(std::span<const std::uint8_t> table, std::span<const std::uint8_t> slots);
    std::array<std::uint8_t, kPositionCount> Slots() const { return m_slots; }

    int Length() const { return m_length; }
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.data(), std::size_t(m_length)}; }

    // Slot of page position j, kUnbound when none (or j out of range).
    std::uint8_t SlotOf(int position) const;

    // The macros the key list uses, as "MacroInfo" indices in the order the
    // bound positions first use them; macro numbers at or above macroCount
    // are gone and do not count.
    std::vector<int> UsedMacros(std::span<const KeyListEntry> keyList, int macroCount) const;

    struct Built
    {
        std::vector<std::uint8_t> table; // Length() bytes
        std::vector<int> usedMacros;     // record i of the macro image is usedMacros[i]
    };

    // The table to write: the table read at connection with each bound
    // position's current assignment in its slot. A macro assignment carries
    // the macro's place in usedMacros instead of its "MacroInfo" index; one
    // naming a macro that is gone is replaced by the position's default, and
    // so is every macro assignment when macrosDelivered is false (the macro
    // image did not reach the mouse), so a button never runs a macro the
    // mouse does not hold.
    Built Build(std::span<const KeyListEntry> keyList, int macroCount,
                bool macrosDelivered = true) const;

private:
    std::array<std::uint8_t, kMaxLength> m_bytes{};
    int m_length = 0;
    std::array<std::uint8_t, kPositionCount> m_slots = Unbound();

    static std::array<std::uint8_t, kPositionCount> Unbound();
};
