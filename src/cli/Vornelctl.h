#pragma once

#include "cli/CliContext.h"
#include "platform/Event.h"

#include <iosfwd>
#include <string>
#include <vector>

// Reads the global options from the front of args (the words after the
// program name) into options and returns the index of the command word.
// -1 with error set when an option is unknown or malformed; args.size() when
// no command follows. help is set by -h/--help.
int ParseGlobalOptions(const std::vector<std::string> &args, CliOptions &options, bool &help,
                       std::string &error);

// Runs vornelctl with args (without the program name) and returns its exit
// status. interrupt, when given, ends long-running commands when set; in is
// the standard input (set FAMILY -).
int RunVornelctl(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                 CEvent *interrupt = nullptr, std::istream *in = nullptr);
