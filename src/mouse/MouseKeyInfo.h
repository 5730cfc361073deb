#pragma once

#include "profile/KeyAssignment.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// What the mouse page's key information list says about each button: the
// button's caption and what it does now. Captions are name keys that the page
// looks up in the language file; macro names and a few fixed texts are plain.
struct KeyInfoText
{
    std::vector<std::string> nameKeys; // shown as their captions joined by "+"
    std::string plainText;             // shown as it is when not empty
};

struct KeyInfoRow
{
    int position = 0;
    std::string titleKey; // the position's name key
    KeyInfoText text;
};

namespace mousekeyinfo {

// The text for an assignment; nothing for the functions the list leaves out
// (and for parameters no caption fits).
std::optional<KeyInfoText> Describe(const KeyAssignment &assignment,
                                    std::span<const std::string> macroNames);

// One row per page position (in position order) whose assignment has a text.
std::vector<KeyInfoRow> BuildRows(std::span<const KeyListEntry> keyList,
                                  std::span<const std::string> macroNames);

} // namespace mousekeyinfo
