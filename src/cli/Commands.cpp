/*
 * Expands the CommandList.h X-macro twice, once to declare each command's function and once to
 * fill a function-local static table built on first call, so the list is the only place a command
 * is added; lookup is a linear scan by exact name.
 */
#include "cli/Commands.h"

#define VORNEL_COMMAND(name, function, arguments, summary)                                         \
    int function(CCliContext &context, const std::vector<std::string> &args);
#include "cli/CommandList.h"
#undef VORNEL_COMMAND

const std::vector<CliCommand> &CliCommands()
{
    static const std::vector<CliCommand> commands = {
#define VORNEL_COMMAND(name, function, arguments, summary) {name, function, arguments, summary},
#include "cli/CommandList.h"
#undef VORNEL_COMMAND
    };
    return commands;
}

const CliCommand *FindCliCommand(const std::string &name)
{
    for (const CliCommand &command : CliCommands())
        if (name == command.name)
            return &command;
    return nullptr;
}
