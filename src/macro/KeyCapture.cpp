/*
 * Tracks the modifiers and key that a capture builds from live key events, with a bitmask of the
 * modifiers held at the moment. Start seeds the state from the page; each Feed maps the event to a
 * keyboard key table entry and updates the modifiers or the key. Callers read the result through
 * Modifiers and KeyIndex.
 */
#include "macro/KeyCapture.h"

#include "macro/KeyTables.h"
#include "macro/ScanCodes.h"

namespace {

// Entries 0-7 of the keyboard key table are the eight modifiers.
constexpr int kModifierKeys = 8;

} // namespace

void CKeyCapture::Start(std::uint8_t modifiers, int keyIndex)
{
    m_modifiers = modifiers;
    m_keyIndex = keyIndex;
    m_held = 0;
}

bool CKeyCapture::Feed(const InputEvent &event)
{
    // Mouse buttons, keys outside the table and table entries of other types change nothing.
    if (event.kind != InputEvent::Kind::Key)
        return false;
    const int index = scancodes::FindKey(event.key);
    if (index < 0)
        return false;
    const KeyTableEntry &entry = keytables::KeyboardKeys()[std::size_t(index)];
    if (entry.type != kFnKeyboardKey)
        return false;
    // The previous values are kept so the result can report whether anything changed.
    const std::uint8_t modifiers = m_modifiers;
    const int key = m_keyIndex;
    if (index < kModifierKeys) {
        const std::uint8_t bit = entry.param1;
        if (!event.down) {
            m_held &= static_cast<std::uint8_t>(~bit);
            return false;
        }
        // With nothing held, a modifier starts a new chord and clears the key.
        if (m_held == 0) {
            m_modifiers = bit;
            m_keyIndex = -1;
        } else {
            m_modifiers |= bit;
        }
        m_held |= bit;
    } else {
        if (!event.down)
            return false;
        // A plain key takes the held modifiers; with none held, the current modifiers stay.
        if (m_held != 0)
            m_modifiers = m_held;
        m_keyIndex = index;
    }
    return modifiers != m_modifiers || key != m_keyIndex;
}
