/*
 * Turns device-link commands into the keyboard's operations, taking the link's command lock around
 * most of them. ReadBack runs at connection: inside one Begin/End session it reads the info block,
 * the key table and the LED index table, then derives the binding. Key table writes require that
 * read to have succeeded, and AdoptBinding accepts only a table identical to the one read. Writes
 * pair Begin with End and report the first failure. The cached info, key count, tables and binding
 * are read back through accessors that take the same lock.
 */
#include "keyboard/KeyboardCommandSet.h"

#include "macro/MacroImage.h"

#include <algorithm>
#include <mutex>

namespace {

// A failed step of the macro group: negative link results as they are, 0 (no
// answer) as -1, since 0 means "sent".
int MacroFailure(int result)
{
    return result < 0 ? result : -1;
}

// The data step's failure takes precedence; End's result counts only when the data succeeded: data
// -3 with end 0 gives -3, while data ok with end -2 gives -2.
int FirstFailure(int data, int end)
{
    return data != kLinkOk ? data : end;
}

} // namespace

bool CKeyboardCommandSet::Reachable()
{
    return m_link.Reachable();
}

int CKeyboardCommandSet::ReadInfo()
{
    std::array<std::uint8_t, CDeviceLink::kInfoLength> block{};
    const int result = m_link.ReadInfo(block);
    // m_info is replaced only on success, so a failed read keeps the previous block that
    // MacroCapacity relies on.
    if (result == kLinkOk)
        m_info = block;
    return result;
}

int CKeyboardCommandSet::ReadBack()
{
    std::lock_guard command(m_link.CommandLock());
    if (!Reachable())
        return kLinkNoAnswer;
    int result = m_link.Begin();
    if (result != kLinkOk)
        return result;
    std::array<std::uint8_t, CDeviceLink::kInfoLength> info{};
    result = m_link.ReadInfo(info);
    const int keyCount = info[kInfoKeyCount];
    // All cached binding state is cleared so nothing keeps using stale tables; the session is
    // closed and End's result is ignored.
    if (result == kLinkOk && keyCount > kMaxKeySlots) {
        // More slots than a 512-byte table holds: nothing is bound.
        m_info = info;
        m_keyCount = 0;
        m_tablesRead = false;
        m_binding = KeyboardBinding{};
        m_link.End();
        return kLinkNoAnswer;
    }
    std::array<std::uint8_t, kKeyTableBytes> table{};
    std::array<std::uint8_t, kKeyTableBytes> led{};
    // Three table bytes per slot: 104 keys read 312 key table bytes and 104 LED bytes.
    const std::size_t length = std::size_t(keyCount) * 3;
    // Once a step fails, result carries that failure and the remaining reads are skipped.
    if (result == kLinkOk)
        result = m_link.SetTableLength(static_cast<std::uint16_t>(length));
    if (result == kLinkOk)
        result = m_link.ReadKeyTable(std::span(table).first(length));
    if (result == kLinkOk)
        result = m_link.ReadLedIndexTable(std::span(led).first(std::size_t(keyCount)));
    // End runs whenever Begin succeeded, even after a failed read, so the session is always
    // closed.
    const int end = m_link.End();
    result = FirstFailure(result, end);
    // On failure the previous info, tables and binding stay as they were.
    if (result != kLinkOk)
        return result;
    m_info = info;
    m_keyCount = keyCount;
    m_keyTable = table;
    m_ledTable = led;
    m_tablesRead = true;
    m_binding = BindPositions(std::span(m_keyTable).first(length), keyCount,
                              std::span(m_ledTable).first(std::size_t(keyCount)));
    return kLinkOk;
}

bool CKeyboardCommandSet::AdoptBinding(std::span<const std::uint8_t> writtenTable,
                                       std::span<const std::uint8_t, kKeyPositionCount> slots)
{
    std::lock_guard command(m_link.CommandLock());
    const std::size_t length = std::size_t(m_keyCount) * 3;
    // Slot numbers index the connection-time table, so a binding is taken only for a written table
    // that is byte-for-byte identical to it.
    if (!m_tablesRead || writtenTable.size() != length ||
        !std::equal(writtenTable.begin(), writtenTable.end(), m_keyTable.begin()))
        return false;
    KeyboardBinding binding;
    std::array<bool, kMaxKeySlots> taken{};
    for (int p = 0; p < kKeyPositionCount; ++p) {
        const std::uint8_t k = slots[p];
        if (k == kUnbound)
            continue;
        // Only key positions, each on a slot of its own.
        if (!PositionHoldsKey(p) || k >= m_keyCount || taken[k])
            return false;
        taken[k] = true;
        binding.slot[p] = k;
        // Same LED rule as BindPositions: an LED slot number not below the key count leaves the
        // position without an LED.
        if (m_ledTable[k] < m_keyCount)
            binding.led[p] = m_ledTable[k];
    }
    m_binding = binding;
    return true;
}

int CKeyboardCommandSet::ReadSettings(Record &record)
{
    std::lock_guard command(m_link.CommandLock());
    if (!Reachable())
        return kLinkNoAnswer;
    std::array<std::uint8_t, 1> number{};
    int result = m_link.ReadParams(number, 0);
    if (result != kLinkOk)
        return result;
    Record read{};
    // The first parameter byte holds the active record number; the record itself is read at number
    // × kRecordSize.
    result = m_link.ReadParams(read, static_cast<std::uint16_t>(number[0] * kRecordSize));
    if (result != kLinkOk)
        return result;
    // Byte 0 is overwritten with the number that was read, so the record carries its own number.
    read[0] = number[0];
    record = read;
    return kLinkOk;
}

int CKeyboardCommandSet::WriteSettings(const Record &record)
{
    std::lock_guard command(m_link.CommandLock());
    if (!Reachable())
        return kLinkNoAnswer;
    const bool open = m_link.IsOpen();
    // Begin runs only on an open link; End is called either way and its result counts when the
    // write succeeded.
    if (open) {
        const int begin = m_link.Begin();
        if (begin != kLinkOk)
            return begin;
    }
    const int data = m_link.WriteParams(record, 0);
    return FirstFailure(data, m_link.End());
}

int CKeyboardCommandSet::WriteKeyTable(std::span<const std::uint8_t> table, int layer)
{
    if (layer != 0)
        return kLinkBadLayer;
    std::lock_guard command(m_link.CommandLock());
    if (!m_tablesRead || !m_link.IsOpen() || !Reachable())
        return kLinkNoAnswer;
    // The info block is refreshed first; a failure there stops before any session is begun.
    int result = ReadInfo();
    if (result != kLinkOk)
        return result;
    result = m_link.Begin();
    if (result != kLinkOk)
        return result;
    const int data = m_link.WriteKeyTable(table, 0);
    return FirstFailure(data, m_link.End());
}

int CKeyboardCommandSet::WriteMacros(const std::filesystem::path &folder,
                                     const std::vector<int> &usedMacros)
{
    if (usedMacros.empty())
        return 0; // the macros in the keyboard stay as they are
    std::lock_guard command(m_link.CommandLock());
    // On a closed link the reachability check and info refresh are skipped, and the cached info
    // sets the capacity.
    if (m_link.IsOpen()) {
        if (!Reachable())
            return -1;
        const int result = ReadInfo();
        if (result != kLinkOk)
            return MacroFailure(result);
    }
    // Capacity is macro units × 128 bytes: 16 units allow 2048 bytes.
    const MacroImageBuild image = BuildMacroImage(folder, usedMacros, MacroCapacity());
    // A nonzero result from the image builder is returned as it is; an empty image with result 0
    // returns 0 without writing.
    if (image.result != 0 || image.bytes.empty())
        return image.result;
    int result = m_link.Begin();
    if (result != kLinkOk)
        return MacroFailure(result);
    const int data = m_link.WriteMacroImage(image.bytes);
    result = FirstFailure(data, m_link.End());
    return result == kLinkOk ? 0 : MacroFailure(result);
}

int CKeyboardCommandSet::ReadColourGroup(int group, std::span<std::uint8_t> bytes)
{
    if (group < 0 || group >= kColourGroups)
        return kLinkNoAnswer;
    // The length is clipped to key count × 3 bytes, e.g. a 600-byte buffer with 104 keys moves 312
    // bytes; with a key count of 0, before ReadBack or after an oversized one, nothing is sent.
    const std::size_t length = std::min<std::size_t>(bytes.size(), std::size_t(KeyCount()) * 3);
    if (length == 0)
        return kLinkNoAnswer;
    return m_link.ReadColourGroup(bytes.first(length), group, kColourGroupSize);
}

int CKeyboardCommandSet::WriteColourGroup(int group, std::span<const std::uint8_t> bytes)
{
    if (group < 0 || group >= kColourGroups)
        return kLinkNoAnswer;
    const std::size_t length = std::min<std::size_t>(bytes.size(), std::size_t(KeyCount()) * 3);
    if (length == 0)
        return kLinkNoAnswer;
    return m_link.WriteColourGroup(bytes.first(length), group, kColourGroupSize);
}

int CKeyboardCommandSet::ReadStatus(std::array<std::uint8_t, kStatusSize> &status)
{
    // No lock or reachability check is taken here; the link call's result is returned directly.
    return m_link.ReadStatusBlock(status);
}

int CKeyboardCommandSet::KeyCount() const
{
    // Taking the lock makes accessors wait for any running command, so they never see a ReadBack
    // half done.
    std::lock_guard command(m_link.CommandLock());
    return m_keyCount;
}

std::array<std::uint8_t, CDeviceLink::kInfoLength> CKeyboardCommandSet::InfoBlock() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_info;
}

int CKeyboardCommandSet::MacroCapacity() const
{
    std::lock_guard command(m_link.CommandLock());
    return int(m_info[kInfoMacroUnits]) * 128;
}

KeyboardBinding CKeyboardCommandSet::Binding() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_binding;
}

std::array<std::uint8_t, kKeyTableBytes> CKeyboardCommandSet::KeyTable() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_keyTable;
}

bool CKeyboardCommandSet::ConnectionRead() const
{
    std::lock_guard command(m_link.CommandLock());
    return m_tablesRead;
}
