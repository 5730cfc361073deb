#pragma once

#include "profile/KeyAssignment.h"

#include <span>
#include <string>
#include <vector>

// Names of the keyboard page's keys and of what they do, as the page's key
// tooltips show them. Names are name keys of the language file joined by "+"
// (a key combination), or plain text (a macro's own name); the page
// translates the name keys.
struct KeyTooltip
{
    int position = 0;
    std::string title;      // the key itself: the name of its own triple
    std::string assignment; // what the key does now
    // The key does something else than its own function.
    bool changed = false;
};

namespace keyboardnames {

// The name of an assignment: the key name table row of its triple; a key
// combination as its modifier names and key name joined by "+"; an empty
// keyboard assignment as "close_text"; a macro by the macro's name. A
// function no table names gives the triple as "TYPE,P1,P2" in hexadecimal.
std::string AssignmentName(const KeyAssignment &assignment,
                           std::span<const std::string> macroNames);

// The name of a page position's own key (its default triple), or its short
// English label when no name table has the triple.
std::string PositionName(int position);

// One tooltip per position that holds a key, in position order.
std::vector<KeyTooltip> BuildTooltips(std::span<const KeyListEntry> keyList,
                                      std::span<const std::string> macroNames);

} // namespace keyboardnames
