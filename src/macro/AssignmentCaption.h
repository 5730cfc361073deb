#pragma once

#include "profile/KeyAssignment.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// What a key's assignment is called where the user sees it (the key
// information lists, the command line). Captions are name keys that the pages
// look up in the language file; macro names and a few fixed texts are plain.
struct KeyInfoText
{
    std::vector<std::string> nameKeys; // shown as their captions joined by "+"
    std::string plainText;             // shown as it is when not empty
};

namespace assignment {

// The caption of an assignment; nothing for the functions the lists leave out
// (and for parameters no caption fits). macroNames: the "MacroInfo" names, by
// macro index.
std::optional<KeyInfoText> Caption(const KeyAssignment &assignment,
                                   std::span<const std::string> macroNames);

// The plain text when there is one, else the name keys joined by "+".
std::string CaptionText(const KeyInfoText &text);

} // namespace assignment
