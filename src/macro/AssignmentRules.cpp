/*
 * Converts between stored key assignments and the values held by the key set panel's controls.
 * PageOf picks the page for a key's current assignment and defers keyboard keys to
 * ShowKeyboardKey, which chooses between a preset combination and a key with modifiers. The Build
 * functions pack control values into the type and two byte parameters, and the Read functions
 * unpack them, so swing, wheel and media values survive a round trip within their bit widths. The
 * modifier boxes map onto modifier bits through the first eight entries of the keyboard key table.
 */
#include "macro/AssignmentRules.h"

#include "macro/KeyTables.h"

namespace assignment {

namespace {

KeyAssignment Make(std::uint8_t type, int param1, int param2)
{
    KeyAssignment a;
    a.type = type;
    // Parameters keep only their low byte; 300 is stored as 44.
    a.param1 = static_cast<std::uint8_t>(param1);
    a.param2 = static_cast<std::uint8_t>(param2);
    return a;
}

std::uint8_t Nibbles(int high, int low)
{
    // Each value keeps its low four bits; delay 3 and speed 20 give 0x34.
    return static_cast<std::uint8_t>(((high & 0x0F) << 4) | (low & 0x0F));
}

// The first four keys of the table are the left-hand modifiers, one per box.
constexpr int kModifierBoxes = 4;
// Keys after the eight modifiers.
constexpr int kFirstPlainKey = 8;

} // namespace

KeyPage PageOf(const KeyListEntry &key)
{
    const KeyAssignment &a = key.current;
    // Type none, or a function equal to the key's default, shows the default page before the type
    // is considered.
    if (a.type == kFnNone || a.SameFunction(key.defaultAssignment))
        return kPageDefault;
    switch (a.type) {
    case kFnMouseButton:
        return kPageMouseButton;
    case kFnSwing:
        return kPageSwing;
    case kFnWheel:
        return kPageWheel;
    case kFnDpi:
        return kPageDpi;
    case kFnRapidFire:
        return kPageRapidFire;
    case kFnKeyboardKey:
        // A keyboard key may show on the combination page when it matches a preset.
        return ShowKeyboardKey(a).page;
    case kFnMedia:
        return kPageMedia;
    case kFnSystem:
        return kPageSystem;
    case kFnMacroRepeatMode:
    case kFnMacroRepeatCount:
        return kPageMacro;
    case kFnGunKey:
        return kPageGunKey;
    case kFnComboPage:
        return kPageCombination;
    default:
        return kPageNone;
    }
}

namespace {

bool IsPresetCombination(const KeyAssignment &a)
{
    return keytables::FindChoice(keytables::ComboKeyChoices(), a.param1, a.param2) >= 0;
}

// Box n (1-4) stands for the modifier of entry n - 1 (left) and n + 3 (right).
std::uint8_t BoxBits(int box)
{
    if (box < 1 || box > kModifierBoxes)
        return 0;
    const auto keys = keytables::KeyboardKeys();
    // ORs the left-hand entry with the entry four places later; box 2 combines entries 1 and 5.
    return static_cast<std::uint8_t>(keys[std::size_t(box - 1)].param1 |
                                     keys[std::size_t(box + 3)].param1);
}

} // namespace

KeyboardKeyView ShowKeyboardKey(const KeyAssignment &assignment)
{
    KeyboardKeyView view;
    view.assignment = assignment;
    // Only a param1 above 8 is checked against the presets; an assignment with param1 of 8 or less
    // always stays on the keyboard-key page.
    if (assignment.param1 > 8 && IsPresetCombination(assignment)) {
        view.page = kPageCombination;
        view.comboItem = keytables::FindChoice(keytables::ComboKeyChoices(), assignment.param1,
                                               assignment.param2);
        return view;
    }
    view.modifiers = assignment.param1;
    // The search starts after the modifier entries, so param2 can match only a plain key.
    view.keyIndex = keytables::FindKeyByUsage(0, assignment.param2, kFirstPlainKey);
    if (view.keyIndex < 0)
        view.assignment.param2 = 0; // the key field is left empty; the modifiers stay
    return view;
}

KeyAssignment BuildKeyboardKey(std::uint8_t usage, std::uint8_t modifiers)
{
    return Make(kFnKeyboardKey, modifiers, usage);
}

bool ModifierBoxChecked(std::uint8_t modifiers, int box)
{
    // Box 0 stands for none and is checked only when no modifier bit is set.
    if (box == 0)
        return modifiers == 0;
    return (modifiers & BoxBits(box)) != 0;
}

std::uint8_t ToggleModifierBox(std::uint8_t modifiers, int box, bool checked)
{
    // Checking box 0 clears every modifier; clearing box 0 leaves them as they are.
    if (box == 0)
        return checked ? 0 : modifiers;
    const std::uint8_t bits = BoxBits(box);
    if (bits == 0)
        return modifiers;
    if (!checked)
        return static_cast<std::uint8_t>(modifiers & ~bits);
    // If the modifier is already held on either side, the value stays as it is, so a right-hand
    // modifier does not gain the left-hand bit too.
    if ((modifiers & bits) != 0)
        return modifiers;
    // Otherwise only the left-hand bit of the box is added.
    return static_cast<std::uint8_t>(modifiers |
                                     keytables::KeyboardKeys()[std::size_t(box - 1)].param1);
}

KeyAssignment BuildSwing(const MotionParams &params)
{
    // The count keeps seven bits, and the top bit of param2 carries the second direction.
    return Make(kFnSwing, Nibbles(params.delay, params.speed),
                (params.count & 0x7F) | (params.secondDirection ? 0x80 : 0));
}

KeyAssignment BuildWheel(const MotionParams &params)
{
    const int count = params.count & 0x7F;
    // The second direction is the count negated in two's complement.
    return Make(kFnWheel, Nibbles(params.delay, params.speed),
                params.secondDirection ? (128 - count) | 0x80 : count);
}

MotionParams ReadSwing(const KeyAssignment &assignment)
{
    MotionParams params;
    params.delay = assignment.param1 >> 4;
    params.speed = assignment.param1 & 0x0F;
    params.count = assignment.param2 & 0x7F;
    params.secondDirection = (assignment.param2 & 0x80) != 0;
    return params;
}

MotionParams ReadWheel(const KeyAssignment &assignment)
{
    MotionParams params;
    params.delay = assignment.param1 >> 4;
    params.speed = assignment.param1 & 0x0F;
    params.secondDirection = (assignment.param2 & 0x80) != 0;
    // Reverses BuildWheel: 0xFD has the top bit set and low bits 125, giving count 3; without the
    // top bit the whole byte is the count.
    params.count = params.secondDirection ? 128 - (assignment.param2 & 0x7F) : assignment.param2;
    return params;
}

KeyAssignment BuildRapidFire(int interval, int count)
{
    return Make(kFnRapidFire, interval & 0xFF, count & 0xFF);
}

KeyAssignment BuildMacro(const KeyAssignment &previous, int macroIndex, int macroCount,
                         int repeatItem, int repeatCount)
{
    // A missing or out-of-range macro selection returns the previous assignment unchanged.
    if (macroIndex < 0 || macroCount <= 0 || macroIndex >= macroCount)
        return previous;
    if (repeatItem == kRepeatCountItem)
        return Make(kFnMacroRepeatCount, macroIndex, repeatCount & 0xFF);
    // A negative repeat item is stored as mode 0.
    return Make(kFnMacroRepeatMode, macroIndex, repeatItem < 0 ? 0 : repeatItem & 0xFF);
}

bool IsMacroAssignment(const KeyAssignment &assignment)
{
    return assignment.type == kFnMacroRepeatMode || assignment.type == kFnMacroRepeatCount;
}

KeyAssignment BuildMedia(std::uint16_t consumerUsage)
{
    // The low byte goes in param1 and the high byte in param2; usage 0x01E9 gives param1 0xE9 and
    // param2 0x01, and MediaUsage joins them back.
    return Make(kFnMedia, consumerUsage & 0xFF, consumerUsage >> 8);
}

std::uint16_t MediaUsage(const KeyAssignment &assignment)
{
    return static_cast<std::uint16_t>(assignment.param1 | (assignment.param2 << 8));
}

} // namespace assignment
