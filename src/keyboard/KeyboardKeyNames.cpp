/*
 * Turns key assignments and page positions into the display names the keyboard page's tooltips
 * show. AssignmentName first checks a few keyboard-only triples, then the shared caption, and
 * falls back to the triple in hexadecimal. PositionName names a position's default triple.
 * BuildTooltips runs both over the key list and marks the keys whose current name differs from
 * their default's name.
 */
#include "keyboard/KeyboardKeyNames.h"

#include "keyboard/KeyPositions.h"
#include "macro/AssignmentCaption.h"

#include <cstdio>

namespace keyboardnames {

namespace {

std::string TripleText(const KeyAssignment &a)
{
    // Three two-digit hex values take 14 characters plus the terminator; snprintf cuts the text
    // short rather than overrun if a value prints wider.
    char text[24];
    std::snprintf(text, sizeof text, "0x%02x,0x%02x,0x%02x", a.type, a.param1, a.param2);
    return text;
}

} // namespace

std::string AssignmentName(const KeyAssignment &assignment, std::span<const std::string> macroNames)
{
    // The keyboard's own functions, which the shared name tables lack.
    if (assignment.type == 0xA0 && assignment.param1 == 1)
        return "FN";
    if (assignment.type == 0xA0 && assignment.param1 == 27)
        return "GM";
    // Type 0xD0 with param1 0xA2 and param2 from 1 to 5 names a macro key, so a param2 of 3 gives
    // "M3".
    if (assignment.type == 0xD0 && assignment.param1 == 0xA2 && assignment.param2 >= 1 &&
        assignment.param2 <= 5)
        return "M" + std::to_string(assignment.param2);
    const auto text = assignment::Caption(assignment, macroNames);
    if (!text)
        return TripleText(assignment);
    const std::string joined = assignment::CaptionText(*text);
    // A caption that joins to an empty string also falls back to the hex triple.
    return joined.empty() ? TripleText(assignment) : joined;
}

std::string PositionName(int position)
{
    if (!PositionHoldsKey(position))
        return PositionLabel(position);
    const KeyAssignment own = DefaultTripleOfPosition(position);
    const auto text = assignment::Caption(own, {});
    // A plain key (type 0x20) takes its name only from a single-name caption; a caption with more
    // names falls through to the label.
    if (own.type == 0x20 && text && text->nameKeys.size() == 1)
        return text->nameKeys.front();
    if (own.type == 0x30 && text)
        return assignment::CaptionText(*text);
    return PositionLabel(position);
}

std::vector<KeyTooltip> BuildTooltips(std::span<const KeyListEntry> keyList,
                                      std::span<const std::string> macroNames)
{
    std::vector<KeyTooltip> tips;
    // Stops at the last key position or at the end of the key list, whichever comes first, so a
    // short list gives fewer tips.
    for (int p = 0; p <= kLastKeyPosition && p < int(keyList.size()); ++p) {
        if (!PositionHoldsKey(p))
            continue;
        KeyTooltip tip;
        tip.position = p;
        tip.title = PositionName(p);
        tip.assignment = AssignmentName(keyList[p].current, macroNames);
        const std::string own = AssignmentName(DefaultTripleOfPosition(p), macroNames);
        // The test compares names, not triples, so two triples that share a name count as
        // unchanged.
        tip.changed = tip.assignment != own;
        tips.push_back(std::move(tip));
    }
    return tips;
}

} // namespace keyboardnames
