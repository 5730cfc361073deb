#pragma once

#include <string>

// Texts a person reads, by the text ids of the program's English language
// file (skin/lan_en.xml beside the program): key, button and function names.
// An id the file lacks reads as a name made from the id, never as the id.
std::string HumanText(const std::string &id);

// A caption of name keys joined by "+" (as AssignmentCaption gives them),
// each looked up.
std::string HumanCaption(const std::string &joinedIds);
