#pragma once

#include "cli/CliContext.h"

#include <string>
#include <vector>

using CliCommandFn = int (*)(CCliContext &context, const std::vector<std::string> &args);

struct CliCommand
{
    const char *name;
    CliCommandFn run;
    const char *arguments; // synopsis of the arguments, for the help text
    const char *summary;
};

// Every command, in the order of CommandList.h.
const std::vector<CliCommand> &CliCommands();
// The command of that name, or nullptr.
const CliCommand *FindCliCommand(const std::string &name);
