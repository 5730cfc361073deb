#pragma once

#include "macro/AssignmentCaption.h"
#include "profile/KeyAssignment.h"

#include <span>
#include <string>
#include <vector>

// What the mouse page's key information list says about each button: the
// button's caption and what it does now (assignment::Caption).
struct KeyInfoRow
{
    int position = 0;
    std::string titleKey; // the position's name key
    KeyInfoText text;
};

namespace mousekeyinfo {

// One row per page position (in position order) whose assignment has a text.
std::vector<KeyInfoRow> BuildRows(std::span<const KeyListEntry> keyList,
                                  std::span<const std::string> macroNames);

} // namespace mousekeyinfo
