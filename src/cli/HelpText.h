#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// vornelctl --help: options, commands and the exit statuses.
void PrintUsage(std::ostream &out);

// The help of one command (help COMMAND, COMMAND --help); for get and set
// with a family, that family's settings table. False when words name no
// command or family.
bool PrintCommandHelp(std::ostream &out, const std::vector<std::string> &words);

// The manual page of program ("vornelctl" or "vornel") in roff, made from
// the same command list and settings tables as the help. False for another
// program name.
bool PrintManPage(std::ostream &out, const std::string &program);

// The version of the program.
const char *VornelVersion();
