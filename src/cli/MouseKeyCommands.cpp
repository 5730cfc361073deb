// vornelctl keys, bind and shoot for the mouse: its key table read and
// written as the key set panel does, and the shooting patterns sent.

#include "cli/CliContext.h"
#include "cli/CliTexts.h"
#include "cli/FamilyDevice.h"
#include "cli/MouseFamily.h"
#include "macro/AssignmentCaption.h"
#include "macro/KeyTables.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/MouseImageFiles.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>

namespace {

// Formats the type and both parameters as two-digit hex joined by commas: type 1, param1 2, param2
// 0 gives "0x01,0x02,0x00", fourteen characters, so the 24-byte buffer leaves room for wider
// values and the terminator.
std::string AssignmentText(const KeyAssignment &a)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%02x,0x%02x,0x%02x", a.type, a.param1, a.param2);
    return text;
}

// What a button does, in the words of the language file.
std::string InfoText(const std::optional<KeyInfoText> &text)
{
    // An absent caption gives an empty string. Plain text is used when present; otherwise each
    // name key is translated and the results are joined with "+", so two keys A and B read "A+B".
    if (!text)
        return {};
    if (!text->plainText.empty())
        return text->plainText;
    std::string joined;
    for (const std::string &key : text->nameKeys)
        joined += (joined.empty() ? "" : "+") + HumanText(key);
    return joined;
}

// The first page position is the one the code treats as the left click; an assignment counts only
// when its type and both parameters all match it.
bool IsLeftClick(const KeyAssignment &a)
{
    const MousePagePosition &left = CMouseKeyTable::PagePositions()[0];
    return a.type == left.type && a.param1 == left.param1 && a.param2 == left.param2;
}

// A name key of a button function or a key, or TYPE,P1,P2.
std::optional<KeyAssignment> ParseAssignment(const std::string &text, int position,
                                             const KeyListEntry &key)
{
    // keyIndex is set before any branch so that both a matched button function and the
    // ParseKeyOrTriple result carry the position. "default" returns the entry's stored default as
    // it stands, without this keyIndex.
    KeyAssignment a;
    a.keyIndex = static_cast<std::uint16_t>(position);
    if (text == "default")
        return key.defaultAssignment;
    // Page-position name keys are matched exactly and win over key names and triples; only text
    // matching none of them falls through to ParseKeyOrTriple.
    for (const MousePagePosition &p : CMouseKeyTable::PagePositions()) {
        if (text == p.nameKey) {
            a.type = p.type;
            a.param1 = p.param1;
            a.param2 = p.param2;
            return a;
        }
    }
    return ParseKeyOrTriple(text, a);
}

} // namespace

// Builds one row per page position, 0 to kPositionCount - 1. The slot comes from the mouse's key
// table, while the assignment and caption come from the profile's key list. A position beyond the
// end of the key list keeps its name and slot but gets no assignment or text. With --json the
// array is printed as it is; otherwise the same rows are printed as text.
int RunKeysCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1 || !IsMouse(args[0]))
        return context.UsageError("keys takes one family: mouse (the mousepad has no keys)");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const std::vector<KeyListEntry> keys = mouse.KeyList();
    const std::vector<std::string> macros = mouse.MacroNames();
    const CMouseKeyTable table = mouse.KeyTable();
    Json::Value list(Json::arrayValue);
    for (int j = 0; j < CMouseKeyTable::kPositionCount; ++j) {
        Json::Value row;
        row["position"] = j;
        row["name"] = HumanText(CMouseKeyTable::PagePositions()[j].nameKey);
        row["name-key"] = CMouseKeyTable::PagePositions()[j].nameKey;
        const int slot = table.SlotOf(j);
        // kUnbound becomes JSON null, which the text output shows as "unbound".
        row["slot"] = slot == CMouseKeyTable::kUnbound ? Json::Value() : Json::Value(slot);
        if (j < int(keys.size())) {
            row["assignment"] = AssignmentText(keys[j].current);
            row["text"] = InfoText(assignment::Caption(keys[j].current, macros));
        }
        list.append(row);
    }
    if (context.Json()) {
        context.PrintJson(list);
        return kExitOk;
    }
    // Text lines are read back from the JSON rows, so both outputs show the same data. A row
    // without an assignment prints empty strings, since a missing JsonCpp member reads as null and
    // a null's asString is "".
    for (const Json::Value &row : list) {
        context.Out() << row["position"].asInt() << "  " << row["name"].asString() << "  "
                      << (row["slot"].isNull() ? "unbound" : "slot " + row["slot"].asString())
                      << "  " << row["assignment"].asString() << "  " << row["text"].asString()
                      << '\n';
    }
    return kExitOk;
}

int RunBindCommand(CCliContext &context, const std::vector<std::string> &args)
{
    std::vector<std::string> words = args;
    // --force may stand anywhere among the words; only its first occurrence is removed, so a
    // second one stays in the words and fails the count of three.
    const auto forced = std::find(words.begin(), words.end(), "--force");
    const bool force = forced != words.end();
    if (force)
        words.erase(forced);
    if (words.size() != 3 || !IsMouse(words[0]))
        return context.UsageError("bind takes: mouse POSITION NAME-KEY|TYPE,P1,P2 [--force]");
    const auto position = ParseNumber(words[1], 0, CMouseKeyTable::kPositionCount - 1);
    if (!position)
        return context.UsageError("bind: positions are 0 to 10");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const std::vector<KeyListEntry> keys = mouse.KeyList();
    // A position inside the page range can still lack an entry when the profile's key list is
    // shorter; that is a device error, not a usage error.
    if (*position >= int(keys.size()))
        return context.DeviceError("the profile has no key list entry for position " + words[1]);
    const auto assignment = ParseAssignment(words[2], *position, keys[*position]);
    if (!assignment)
        return context.UsageError("bind: \"" + words[2] +
                                  "\" is neither a known name key nor TYPE,P1,P2");
    // For the two types handled as macros, param1 indexes the profile's macro names: with 3
    // macros, param1 3 is refused and 0 to 2 pass.
    const bool macro = assignment->type == 0x70 || assignment->type == 0x71;
    if (macro && assignment->param1 >= mouse.MacroNames().size())
        return context.UsageError("bind: there is no macro " + std::to_string(assignment->param1));
    // The check compares the key list before and after the change. It refuses only when the list
    // had at least one left click and would have none, so a list that already lacked one can be
    // changed freely.
    std::vector<KeyListEntry> changed = keys;
    changed[*position].current = *assignment;
    // A mouse without a left click cannot be used to put one back.
    const auto lefts = [](const std::vector<KeyListEntry> &list) {
        return std::count_if(list.begin(), list.end(),
                             [](const KeyListEntry &k) { return IsLeftClick(k.current); });
    };
    if (!force && lefts(keys) > 0 && lefts(changed) == 0)
        return context.DeviceError(HumanText("message_text_6") + " (position " + words[1] +
                                   " is the only left click; --force re-binds it anyway)");
    // A position without a button slot is only a warning; the change is still written to the
    // profile.
    if (mouse.KeyTable().SlotOf(*position) == CMouseKeyTable::kUnbound)
        context.Err() << "vornelctl: position " << *position
                      << " has no button on this mouse; saved in the profile only\n";
    // ApplyKeyList reports the macro outcome separately: a positive value means the macros did not
    // fit after the key table was written, a negative one is a refusal, and zero means both were
    // sent.
    int macros = 0;
    if (const int r = mouse.ApplyKeyList(changed, &macros); r != kLinkOk)
        return Failed(context, "the mouse refused the key table", r);
    if (macros > 0)
        return context.DeviceError("the macros are longer than the mouse's macro memory; the "
                                   "key table is written but no macro was sent (result " +
                                   std::to_string(macros) + ")");
    if (macros != 0)
        return Failed(context, "the mouse refused the macros", macros);
    return kExitOk;
}

int RunShootCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // Only the exact words "mouse send" are accepted; the mousepad and any other action are usage
    // errors.
    if (args.size() != 2 || !IsMouse(args[0]) || args[1] != "send")
        return context.UsageError("shoot takes: mouse send");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    // The pattern files are read from the mouse's user data folder, which the error message names.
    const int r = mouse.WriteShootPatterns();
    if (r == mouseimages::kShootFilesUnusable)
        return context.DeviceError("the shooting patterns in " + mouse.UserDataFolder().string() +
                                   " are missing or damaged: ShootData_0.Shoot to "
                                   "ShootData_3.Shoot must hold 180 events each (result -2)");
    if (r != kLinkOk)
        return Failed(context, "the mouse refused the shooting patterns", r);
    return kExitOk;
}
