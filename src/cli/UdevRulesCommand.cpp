#include "cli/CliContext.h"
#include "cli/UdevRules.h"

#include <ostream>

// vornelctl udev-rules: the text of packaging/70-vornel.rules.
int RunUdevRulesCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty())
        return context.UsageError("udev-rules takes no arguments");
    context.Out() << UdevRulesText();
    return kExitOk;
}
