#pragma once

#include <string>
#include <vector>

// Display names of profiles and macros are unique within their list,
// compared without regard to case (ASCII letters; other characters compare
// exactly).

namespace names {

bool SameIgnoringCase(const std::string &a, const std::string &b);

// True when some name of the list equals name ignoring case.
bool ContainsIgnoringCase(const std::vector<std::string> &list, const std::string &name);

// "profile1", "profile2", ... (pattern with one %d, counting from 1): the
// first one not in the list.
std::string FirstFreeNumbered(const std::vector<std::string> &list, const char *pattern);

// base + " copy", repeated while taken: "Game copy", "Game copy copy".
std::string CopyName(const std::vector<std::string> &list, const std::string &base);

// base, then base + "(1)", base + "(1)(2)", ... while taken: the suffixes
// accumulate and the counter grows by one each time.
std::string ImportedProfileName(const std::vector<std::string> &list, const std::string &base);

// base, then "2", "3", ... while taken.
std::string ImportedMacroName(const std::vector<std::string> &list, const std::string &base);

} // namespace names
